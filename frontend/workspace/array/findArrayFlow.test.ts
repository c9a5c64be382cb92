import { describe, expect, it, vi } from "vitest";
import type { EngineFacade } from "../../engine-facade/facade";
import type { FoundArray, GrayImage, Roi } from "../../engine-facade/types";
import { ENGINE_NOT_LOADED, type EngineLoad } from "../engine/engineLoad";
import type { PreparedImage } from "../model/image";
import { canUndo } from "../roiHistory";
import type { WorkspaceAction } from "../state/actions";
import {
  createWorkspaceState,
  workspaceReducer,
  type WorkspaceState,
} from "../state/workspaceState";
import { stubEngine } from "../../test/stubEngine";
import { createFindArray } from "./findArrayFlow";

const image: PreparedImage = { source: {} as CanvasImageSource, width: 300, height: 200 };
const gray: GrayImage = { width: 300, height: 200, data: new Uint8Array(300 * 200).fill(180) };
const handPlaced: Roi[] = [{ id: 1, cx: 50, cy: 50, radius: 20, type: "sample" }];

/** 1 × 3 nodes 60 px apart from (90, 100); the middle one holds no dot. */
const oneRow: FoundArray = {
  rows: 1,
  columns: 3,
  polarity: "light-on-dark",
  origin: { x: 90, y: 100 },
  columnStep: { x: 60, y: 0 },
  rowStep: { x: 0, y: 60 },
  radius: 16.25,
  threshold: 4,
  presentCount: 2,
  nodes: [
    { row: 0, column: 0, cx: 91, cy: 99, score: 30, present: true },
    { row: 0, column: 1, cx: 150, cy: 100, score: 1, present: false },
    { row: 0, column: 2, cx: 211, cy: 101, score: 25, present: true },
  ],
};
const noArray: FoundArray = { ...oneRow, rows: 0, columns: 0, nodes: [], presentCount: 0 };

function fakeEngine(findArray: () => FoundArray): EngineFacade {
  return stubEngine({ findArray: vi.fn(async () => findArray()) });
}

/** A workspace showing the image with hand-placed ROIs (one undo step), the engine in the given state. */
function workspace(engineLoad: Partial<EngineLoad>, language: "en" | "zh-TW" = "en") {
  let state: WorkspaceState = [
    { type: "imageInstalled", image, grayImage: gray, polarity: "dark-on-light" },
    { type: "roisSet", rois: handPlaced },
  ].reduce<WorkspaceState>(
    (s, action) => workspaceReducer(s, action as WorkspaceAction),
    createWorkspaceState(),
  );
  const engine: EngineLoad = { ...ENGINE_NOT_LOADED, ...engineLoad };
  const messages: string[] = [];
  const seen: WorkspaceAction["type"][] = [];
  const ws = {
    messages,
    seen,
    get state() {
      return state;
    },
    set state(next: WorkspaceState) {
      state = next;
    },
    run: createFindArray({
      getState: () => state,
      getEngine: () => engine,
      dispatch: (action) => {
        seen.push(action.type);
        state = workspaceReducer(state, action);
      },
      getLanguage: () => language,
      showMessage: (text) => messages.push(text),
      afterPaint: async () => {},
    }),
  };
  return ws;
}

describe("Find Array", () => {
  it("searches the workspace's gray image and places the dots and the gap between them as one undoable step", async () => {
    const engine = fakeEngine(() => oneRow);
    const ws = workspace({ engine, status: "ready" });
    await ws.run();
    expect(engine.findArray).toHaveBeenCalledWith(gray.data, 300, 200);
    expect(ws.state.rois.list.current.map((r) => [r.id, r.label, r.cx, r.cy, r.radius])).toEqual([
      [1, "A1", 91, 99, 16.25],
      [2, "A2", 150, 100, 16.25],
      [3, "A3", 211, 101, 16.25],
    ]);
    expect(ws.state.foundArray.lattice?.columns).toBe(3);
    expect([ws.state.image.polarity, ws.state.rois.defaultRadius]).toEqual([
      "light-on-dark",
      16.25,
    ]);
    expect(ws.seen).toEqual([
      "arrayFindStarted",
      "arrayFound",
      "gridConfigChanged",
      "arrayFindFinished",
    ]);
    expect(ws.messages).toEqual([]);
    ws.state = workspaceReducer(ws.state, { type: "roisUndone" });
    expect(ws.state.rois.list.current).toBe(handPlaced);
  });

  it.each([
    ["a 3 × 8 array", 3, 8, { rows: 3, cols: 8 }],
    ["an array past the grid's limits", 30, 60, { rows: 26, cols: 50 }],
  ])(
    "gives the grid panel the rows and columns of %s, keeping its points",
    async (_, rows, columns, expected) => {
      const nodes = Array.from({ length: rows * columns }, (_, k) => ({
        row: Math.floor(k / columns),
        column: k % columns,
        cx: 10 + (k % columns),
        cy: 10 + Math.floor(k / columns),
        score: 30,
        present: true,
      }));
      const ws = workspace({
        engine: fakeEngine(() => ({ ...oneRow, rows, columns, nodes })),
        status: "ready",
      });
      ws.state = workspaceReducer(ws.state, { type: "gridOriginSet", x: 5, y: 6 });
      ws.state = workspaceReducer(ws.state, { type: "gridEndSet", x: 70, y: 80 });
      await ws.run();
      expect(ws.state.grid.config).toEqual({
        ...expected,
        originX: 5,
        originY: 6,
        endX: 70,
        endY: 80,
      });
    },
  );

  it("with empty positions included places every node", async () => {
    const ws = workspace({
      engine: fakeEngine(() => ({ ...oneRow, nodes: oneRow.nodes.slice(0, 2), columns: 2 })),
      status: "ready",
    });
    await ws.run();
    expect(ws.state.rois.list.current.map((r) => r.label)).toEqual(["A1"]);
    ws.state = workspaceReducer(ws.state, { type: "includeEmptyPositionsChanged", value: true });
    await ws.run();
    expect(ws.state.rois.list.current.map((r) => r.label)).toEqual(["A1", "A2"]);
  });

  it.each([
    [
      "no array",
      () => noArray,
      "en",
      "No array of dots was found in this image; the ROIs are unchanged.",
    ],
    ["no array", () => noArray, "zh-TW", "這張影像中找不到點陣列；ROI 維持不變。"],
    [
      "an engine failure",
      () => {
        throw new Error("out of memory");
      },
      "en",
      "Find Array failed; the ROIs are unchanged.",
    ],
  ] as const)(
    "after %s says so and keeps the list, its undo, the polarity and the radius",
    async (_, answer, language, message) => {
      const ws = workspace({ engine: fakeEngine(answer), status: "ready" }, language);
      const before = ws.state;
      const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
      await ws.run();
      quiet.mockRestore();
      expect(ws.messages).toEqual([message]);
      expect(ws.state.rois).toBe(before.rois);
      expect(canUndo(ws.state.rois.list)).toBe(true);
      expect(ws.state.image).toBe(before.image);
      expect(ws.state.foundArray).toEqual(before.foundArray);
    },
  );

  it.each([
    [{ status: "loading" }, "Analysis engine is still loading. Please wait."],
    [
      { status: "error", error: "local_asset_error" },
      "The local analysis engine could not be loaded; restart the app.",
    ],
  ] as const)("without an engine (%j) explains and changes nothing", async (status, message) => {
    const ws = workspace(status);
    const before = ws.state;
    await ws.run();
    expect(ws.messages).toEqual([message]);
    expect(ws.state).toBe(before);
  });

  it("drops an answer for an image that was replaced during the search", async () => {
    const ws = workspace({ engine: fakeEngine(() => oneRow), status: "ready" });
    const other: GrayImage = { ...gray, data: new Uint8Array(gray.data.length) };
    let release = () => {};
    const held = new Promise<void>((done) => {
      release = done;
    });
    const run = createFindArray({
      getState: () => ws.state,
      getEngine: () => ({
        ...ENGINE_NOT_LOADED,
        status: "ready",
        engine: fakeEngine(() => oneRow),
      }),
      dispatch: (action) => {
        ws.state = workspaceReducer(ws.state, action);
      },
      getLanguage: () => "en",
      showMessage: (text) => ws.messages.push(text),
      afterPaint: () => held,
    });
    const running = run();
    ws.state = workspaceReducer(ws.state, {
      type: "imageInstalled",
      image,
      grayImage: other,
      polarity: "dark-on-light",
    });
    // A second press while the first search runs does nothing.
    await run();
    release();
    await running;
    expect(ws.state.rois.list.current).toEqual([]);
    expect([ws.messages, ws.state.foundArray.finding]).toEqual([[], false]);
  });
});
