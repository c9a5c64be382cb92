// The one adapter over the desktop host's script bridge. Every call posts a JSON object
// `{ op }` to window.webkit.messageHandlers.quorvel and gets a Promise of the host's reply;
// the host rejects it when the operation fails. Reply shapes are decoded here only.

export type HostOp =
  "probe" | "update.check" | "update.install" | "process.exit" | "process.restart";

/** A newer release offered by the host's updater. */
export interface UpdateHandle {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
}

interface ScriptMessageHandler {
  postMessage(message: { op: HostOp }): Promise<unknown> | unknown;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quorvel?: ScriptMessageHandler } };
  }
}

export class HostUnavailableError extends Error {
  constructor() {
    super("the desktop host bridge is not present");
    this.name = "HostUnavailableError";
  }
}

/** Posts one message; a missing bridge or a handler that throws becomes a rejection. */
export function postToHost(op: HostOp): Promise<unknown> {
  return new Promise((resolve) => {
    const handler = window.webkit?.messageHandlers?.quorvel;
    if (typeof handler?.postMessage !== "function") throw new HostUnavailableError();
    resolve(handler.postMessage({ op }));
  });
}

/** The host answers `null` when no newer release exists, else the update's fields. */
export function decodeUpdateReply(reply: unknown): UpdateHandle | null {
  if (reply === null) return null;
  if (typeof reply !== "object")
    throw new Error("update check answered something other than an object");
  const fields = reply as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === "string" ? value : null);
  const version = text(fields.version);
  // Without a version the banner would offer an unnamed release: treat it as a failed check.
  if (!version) throw new Error("update check answered without a version");
  return {
    version,
    currentVersion: text(fields.currentVersion) ?? "",
    date: text(fields.date),
    body: text(fields.body),
  };
}

/** The services the frame needs; replaceable in component tests. */
export interface HostServices {
  probe(): Promise<void>;
  checkForUpdate(): Promise<UpdateHandle | null>;
  /** Downloads, verifies and installs the update that the last check offered. */
  installUpdate(): Promise<void>;
  restart(): Promise<void>;
}

export const desktopHost: HostServices = {
  probe: async () => void (await postToHost("probe")),
  checkForUpdate: async () => decodeUpdateReply(await postToHost("update.check")),
  installUpdate: async () => void (await postToHost("update.install")),
  restart: async () => void (await postToHost("process.restart")),
};
