import { describe, expect, it, vi } from "vitest";
import type { EngineFacade } from "../../engine-facade/facade";
import type { DetectedDot, Roi } from "../../engine-facade/types";
import { ENGINE_NOT_LOADED, type EngineLoad } from "../engine/engineLoad";
import type { PreparedImage } from "../model/image";
import { canUndo } from "../roiHistory";
import type { WorkspaceAction } from "../state/actions";
import type { DetectionState } from "../state/detectionSlice";
import {
  createWorkspaceState,
  workspaceReducer,
  type WorkspaceState,
} from "../state/workspaceState";
import { rawScanImage } from "../../test/rawScanImage";
import { stubEngine } from "../../test/stubEngine";
import { createAutoDetect } from "./autoDetect";

const image: PreparedImage = { source: {} as CanvasImageSource, width: 1000, height: 1000 };
const handPlaced: Roi[] = [{ id: 1, cx: 500, cy: 500, radius: 20, type: "sample" }];

function fakeEngine(detect: () => DetectedDot[]): EngineFacade {
  return stubEngine({
    rgbaToGrayscale: vi.fn(
      async (_rgba, width: number, height: number) => new Uint8Array(width * height),
    ),
    detectPolarity: async () => "light-on-dark",
    detect: vi.fn(async () => detect()),
  });
}

const withImage = (state: WorkspaceState, shown: PreparedImage | null): WorkspaceState => ({
  ...state,
  image: { ...state.image, current: shown },
});

/** A workspace showing `shown` with hand-placed ROIs, the engine in the given state and these detection settings. */
function workspace(
  engineLoad: Partial<EngineLoad>,
  settings: Partial<DetectionState> = {},
  shown: PreparedImage | null = image,
) {
  const handPlacedState = workspaceReducer(createWorkspaceState(), {
    type: "roisSet",
    rois: handPlaced,
  });
  let state: WorkspaceState = withImage(
    { ...handPlacedState, detection: { ...handPlacedState.detection, ...settings } },
    shown,
  );
  const engine: EngineLoad = { ...ENGINE_NOT_LOADED, ...engineLoad };
  const messages: string[] = [];
  const seen: WorkspaceAction["type"][] = [];
  const run = createAutoDetect({
    getState: () => state,
    getEngine: () => engine,
    dispatch: (action) => {
      seen.push(action.type);
      state = workspaceReducer(state, action);
    },
    getLanguage: () => "en",
    getRgbaData: () =>
      state.image.current ? { data: new Uint8ClampedArray(4), width: 1000, height: 1000 } : null,
    showMessage: (text) => messages.push(text),
    afterPaint: async () => {},
  });
  return {
    run,
    messages,
    seen,
    get state() {
      return state;
    },
  };
}

describe("automatic detection", () => {
  it.each([
    [{ status: "loading" }, "Analysis engine is still loading. Please wait."],
    [
      { status: "error", error: "local_asset_error" },
      "The local analysis engine could not be loaded; restart the app.",
    ],
    [{ status: "idle" }, "The analysis engine is not ready yet."],
  ] as const)(
    "without an engine (%j) shows the message and changes nothing",
    async (status, message) => {
      const ws = workspace(status);
      const before = ws.state;
      await ws.run();
      expect(ws.messages).toEqual([message]);
      expect(ws.state).toBe(before);
    },
  );

  it("replaces hand-placed ROIs with the kept detections at the largest radius", async () => {
    const engine = fakeEngine(() => [
      { id: 9, cx: 100, cy: 100, radius: 6 },
      { id: 8, cx: 49.9, cy: 500, radius: 30 },
      { id: 7, cx: 200, cy: 100, radius: 9 },
      { id: 6, cx: 300, cy: 100, radius: 7 },
    ]);
    const ws = workspace(
      { engine, status: "ready" },
      { enhanceFaint: false, thresholdMethod: "li", sensitivity: 0.5 },
    );
    await ws.run();
    expect(engine.detect).toHaveBeenCalledWith(
      expect.any(Uint8Array),
      1000,
      1000,
      0.5,
      "light-on-dark",
      "li",
    );
    expect(ws.state.rois.list.current.map((r) => [r.id, r.cx, r.radius])).toEqual([
      [1, 100, 9],
      [2, 200, 9],
      [3, 300, 9],
    ]);
    expect(canUndo(ws.state.rois.list)).toBe(false);
    expect(ws.state.rois.defaultRadius).toBe(9);
    expect(ws.state.image.polarity).toBe("light-on-dark");
    expect(ws.state.quantification.rollingBallRadius).toBe(27);
    expect(ws.seen).toEqual(["detectionStarted", "detectionSucceeded", "detectionFinished"]);
    expect(ws.state.detection.running).toBe(false);
  });

  it("uses the adaptive threshold while enhance-faint is on", async () => {
    const engine = fakeEngine(() => []);
    const ws = workspace({ engine, status: "ready" });
    await ws.run();
    expect(engine.detect).toHaveBeenCalledWith(
      expect.any(Uint8Array),
      1000,
      1000,
      1,
      "light-on-dark",
      "adaptive",
    );
    expect(ws.state.rois.list.current).toEqual([]);
    expect(ws.state.rois.defaultRadius).toBe(20);
  });

  it("detects a raw scan on its own 16-bit values, not its display rendering", async () => {
    const engine = fakeEngine(() => [{ id: 1, cx: 100, cy: 100, radius: 6 }]);
    const gray = { width: 1000, height: 1000, data: new Uint16Array(1000 * 1000), ceiling: 4095 };
    const ws = workspace({ engine, status: "ready" }, { enhanceFaint: false }, rawScanImage(gray));
    await ws.run();
    expect(engine.rgbaToGrayscale).not.toHaveBeenCalled();
    expect(engine.detect).toHaveBeenCalledWith(gray, 1000, 1000, 1, "light-on-dark", "otsu");
    expect(ws.state.rois.list.current).toHaveLength(1);
  });

  it("keeps every piece of state when an engine call throws, and says so", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const ws = workspace({
      engine: fakeEngine(() => {
        throw new Error("trap");
      }),
      status: "ready",
    });
    const before = ws.state;
    await ws.run();
    expect(ws.messages).toEqual(["Auto detect failed; please frame ROIs manually."]);
    expect(ws.state.rois).toBe(before.rois);
    expect([
      ws.state.image.polarity,
      ws.state.rois.defaultRadius,
      ws.state.detection.running,
    ]).toEqual([before.image.polarity, 20, false]);
    error.mockRestore();
  });

  it("does nothing without an image", async () => {
    const ws = workspace({ engine: fakeEngine(() => []), status: "ready" }, {}, null);
    await ws.run();
    expect(ws.seen).toEqual([]);
  });

  it("drops its result when another image was installed while it ran, and never overlaps itself", async () => {
    let release!: () => void;
    const paint = new Promise<void>((done) => {
      release = done;
    });
    const engine = fakeEngine(() => [{ id: 1, cx: 500, cy: 500, radius: 5 }]);
    let state: WorkspaceState = withImage(createWorkspaceState(), image);
    const seen: string[] = [];
    const run = createAutoDetect({
      getState: () => state,
      getEngine: () => ({ engine, status: "ready", error: null }),
      dispatch: (action) => {
        seen.push(action.type);
      },
      getLanguage: () => "en",
      getRgbaData: () => ({ data: new Uint8ClampedArray(4), width: 1000, height: 1000 }),
      showMessage: () => {},
      afterPaint: () => paint,
    });
    const first = run();
    const second = run();
    state = withImage(state, { ...image });
    release();
    await Promise.all([first, second]);
    expect(seen).toEqual(["detectionStarted", "detectionFinished"]);
    expect(engine.detect).toHaveBeenCalledTimes(1);
  });
});
