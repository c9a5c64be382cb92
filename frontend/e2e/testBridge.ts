// A stand-in for the desktop host's script bridge, installed before the page's own code runs.
// Each op answers from a script: a list of answers used in turn, the last one repeating.
import type { Page } from "playwright-core";
import type { HostOp } from "../services/hostBridge";

/** The operations the interface posts to the host. */
export type BridgeOp = HostOp;

/** Resolve with a value, reject with a message, or hold the call open until the test answers it. */
export type BridgeAnswer = { resolve: unknown } | { reject: string } | "hold";

export type BridgeScript = Partial<Record<BridgeOp, BridgeAnswer[]>>;

export const answers = {
  ok: { resolve: null },
  probeOk: { resolve: { name: "Quorvel", version: "0.2.0", platform: "linux" } },
  update: (version: string) => ({
    resolve: { version, currentVersion: "0.2.0", date: "2026-12-01", body: "Notes" },
  }),
  fail: (message = "failed") => ({ reject: message }),
} satisfies Record<string, BridgeAnswer | ((...args: never[]) => BridgeAnswer)>;

/** A host that is present, has no newer release and does whatever it is asked. */
export const healthyHost: BridgeScript = {
  probe: [answers.probeOk],
  "update.check": [answers.ok],
  "update.install": [answers.ok],
  "process.restart": [answers.ok],
};

interface TestBridgeRecord {
  calls: { op: string }[];
  held: Record<string, { resolve: (value: unknown) => void; reject: (error: Error) => void }[]>;
}

declare global {
  interface Window {
    testBridge?: TestBridgeRecord;
  }
}

// Runs inside the page: no closures over test code.
function installBridge(script: BridgeScript) {
  const record: TestBridgeRecord = { calls: [], held: {} };
  const used: Record<string, number> = {};
  window.testBridge = record;
  const postMessage = (message: { op: BridgeOp }) => {
    record.calls.push(JSON.parse(JSON.stringify(message)));
    const list = script[message.op] ?? [{ reject: `no answer scripted for ${message.op}` }];
    const turn = used[message.op] ?? 0;
    used[message.op] = turn + 1;
    const answer = list[Math.min(turn, list.length - 1)]!;
    return new Promise((resolve, reject) => {
      if (answer === "hold") (record.held[message.op] ??= []).push({ resolve, reject });
      else if ("reject" in answer) reject(new Error(answer.reject));
      else resolve(answer.resolve);
    });
  };
  Object.defineProperty(window, "webkit", {
    value: { messageHandlers: { quorvel: { postMessage } } },
  });
}

export async function addTestBridge(page: Page, script: BridgeScript): Promise<void> {
  await page.addInitScript(installBridge, script);
}

/** The ops the page has posted so far, in order. */
export async function bridgeCalls(page: Page): Promise<string[]> {
  return page.evaluate(() => window.testBridge?.calls.map((call) => call.op) ?? []);
}

/** Answers the oldest held call of `op`. */
export async function answerHeld(
  page: Page,
  op: BridgeOp,
  answer: Exclude<BridgeAnswer, "hold">,
): Promise<void> {
  await page.waitForFunction((held) => (window.testBridge?.held[held]?.length ?? 0) > 0, op);
  await page.evaluate(
    ([held, reply]) => {
      const call = window.testBridge!.held[held]!.shift()!;
      if ("reject" in reply) call.reject(new Error(reply.reject));
      else call.resolve(reply.resolve);
    },
    [op, answer] as const,
  );
}
