import { afterEach, describe, expect, test, vi } from "vitest";
import { decodeUpdateReply, desktopHost, HostUnavailableError, postToHost } from "./hostBridge";

afterEach(() => vi.unstubAllGlobals());

function stubBridge(postMessage: (message: unknown) => unknown) {
  const spy = vi.fn(postMessage);
  vi.stubGlobal("window", { webkit: { messageHandlers: { quorvel: { postMessage: spy } } } });
  return spy;
}

describe("posting to the host", () => {
  test.each([
    ["no webkit object", {}],
    ["no message handlers", { webkit: {} }],
    ["no quorvel handler", { webkit: { messageHandlers: {} } }],
    ["a handler without postMessage", { webkit: { messageHandlers: { quorvel: {} } } }],
  ])("%s rejects as host unavailable", async (_, windowStub) => {
    vi.stubGlobal("window", windowStub);
    await expect(postToHost("probe")).rejects.toBeInstanceOf(HostUnavailableError);
  });

  test("a handler that throws synchronously becomes a rejection", async () => {
    stubBridge(() => {
      throw new TypeError("not a reply handler");
    });
    await expect(postToHost("probe")).rejects.toThrow("not a reply handler");
  });

  test("posts the op as a JSON object and passes the reply on", async () => {
    const spy = stubBridge(async () => ({ name: "Quorvel" }));
    await expect(postToHost("update.install")).resolves.toEqual({ name: "Quorvel" });
    expect(spy).toHaveBeenCalledWith({ op: "update.install" });
  });

  test("each service sends its own op and a host rejection fails it", async () => {
    const spy = stubBridge(async () => {
      throw new Error("install failed: bad signature");
    });
    await expect(desktopHost.installUpdate()).rejects.toThrow("bad signature");
    await expect(desktopHost.restart()).rejects.toThrow();
    await expect(desktopHost.probe()).rejects.toThrow();
    await expect(desktopHost.checkForUpdate()).rejects.toThrow();
    expect(spy.mock.calls.map(([message]) => message)).toEqual([
      { op: "update.install" },
      { op: "process.restart" },
      { op: "probe" },
      { op: "update.check" },
    ]);
  });
});

describe("decoding the update check's reply", () => {
  test("null means no newer release", () => {
    expect(decodeUpdateReply(null)).toBeNull();
  });

  test("an update keeps its fields; missing optional fields become null", () => {
    expect(
      decodeUpdateReply({
        version: "0.3.0",
        currentVersion: "0.2.0",
        date: "2026-01-02",
        body: "Notes",
      }),
    ).toEqual({ version: "0.3.0", currentVersion: "0.2.0", date: "2026-01-02", body: "Notes" });
    expect(decodeUpdateReply({ version: "0.3.0", currentVersion: "0.2.0", date: null })).toEqual({
      version: "0.3.0",
      currentVersion: "0.2.0",
      date: null,
      body: null,
    });
  });

  test.each([
    ["undefined", undefined],
    ["a bare version string", "0.3.0"],
    ["true", true],
    ["an empty object", {}],
    ["an empty version", { version: "" }],
    ["a numeric version", { version: 3 }],
  ])("%s is a failed check", (_, reply) => {
    expect(() => decodeUpdateReply(reply)).toThrow();
  });
});
