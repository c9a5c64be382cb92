import { describe, expect, test } from "vitest";
import { frameReducer, initialFrameState, type FrameEvent, type FrameState } from "./frameState";
import type { UpdateHandle } from "../services/hostBridge";

const update: UpdateHandle = { version: "0.3.0", currentVersion: "0.2.0", date: null, body: null };

function run(...events: FrameEvent[]): FrameState {
  return events.reduce(frameReducer, initialFrameState);
}

describe("host status", () => {
  test("starts probing; the answer decides; Retry goes back to probing", () => {
    expect(initialFrameState.hostStatus).toBe("probing");
    expect(run({ type: "probeAnswered", reachable: true }).hostStatus).toBe("reachable");
    const unreachable = run({ type: "probeAnswered", reachable: false });
    expect(unreachable.hostStatus).toBe("unreachable");
    expect(frameReducer(unreachable, { type: "probeStarted" }).hostStatus).toBe("probing");
  });

  test("the probe leaves the update state alone", () => {
    const offered = run({ type: "updateCheckAnswered", update });
    const after = frameReducer(offered, { type: "probeAnswered", reachable: false });
    expect(after.pendingUpdate).toBe(update);
    expect(after.updateCheck).toBe("available");
  });
});

describe("update check and install", () => {
  test.each<[string, FrameEvent[], Pick<FrameState, "pendingUpdate" | "updateCheck">]>([
    ["no answer yet", [], { pendingUpdate: null, updateCheck: "idle" }],
    [
      "an update offered",
      [{ type: "updateCheckAnswered", update }],
      { pendingUpdate: update, updateCheck: "available" },
    ],
    [
      "no newer release",
      [{ type: "updateCheckAnswered", update: null }],
      { pendingUpdate: null, updateCheck: "none" },
    ],
    [
      "a failed check",
      [{ type: "updateCheckFailed" }],
      { pendingUpdate: null, updateCheck: "error" },
    ],
    [
      "install pressed",
      [{ type: "updateCheckAnswered", update }, { type: "installStarted" }],
      { pendingUpdate: update, updateCheck: "installing" },
    ],
    [
      "install failed: the update stays offered",
      [
        { type: "updateCheckAnswered", update },
        { type: "installStarted" },
        { type: "installFailed" },
      ],
      { pendingUpdate: update, updateCheck: "error" },
    ],
    [
      "a second attempt after a failure",
      [
        { type: "updateCheckAnswered", update },
        { type: "installStarted" },
        { type: "installFailed" },
        { type: "installStarted" },
      ],
      { pendingUpdate: update, updateCheck: "installing" },
    ],
    [
      "install without an offered update is ignored",
      [{ type: "updateCheckAnswered", update: null }, { type: "installStarted" }],
      { pendingUpdate: null, updateCheck: "none" },
    ],
    [
      "install after a failed check is ignored",
      [{ type: "updateCheckFailed" }, { type: "installStarted" }],
      { pendingUpdate: null, updateCheck: "error" },
    ],
    [
      "a stray install failure while not installing is ignored",
      [{ type: "updateCheckAnswered", update }, { type: "installFailed" }],
      { pendingUpdate: update, updateCheck: "available" },
    ],
  ])("%s", (_, events, expected) => {
    const state = run(...events);
    expect({ pendingUpdate: state.pendingUpdate, updateCheck: state.updateCheck }).toEqual(
      expected,
    );
  });

  test("a second press while installing changes nothing", () => {
    const installing = run({ type: "updateCheckAnswered", update }, { type: "installStarted" });
    expect(frameReducer(installing, { type: "installStarted" })).toBe(installing);
  });
});
