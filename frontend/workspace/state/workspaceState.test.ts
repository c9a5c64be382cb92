import { describe, expect, it } from "vitest";
import type { GrayImage, Roi } from "../../engine-facade/types";
import { BUILT_IN_ANALYSIS_CONFIG } from "../analysisConfig";
import type { PreparedImage } from "../model/image";
import type { NewHistoryEntry } from "../model/imageHistory";
import { canRedo, canUndo } from "../roiHistory";
import type { InstallOptions, WorkspaceAction } from "./actions";
import {
  createWorkspaceState,
  quantSettings,
  workspaceReducer,
  type WorkspaceState,
} from "./workspaceState";

const roi = (id: number, radius = 5, extra: Partial<Roi> = {}): Roi => ({
  id,
  cx: 10 * id,
  cy: 10,
  radius,
  type: "sample",
  ...extra,
});
const image = (width: number, height: number): PreparedImage => ({
  source: {} as CanvasImageSource,
  width,
  height,
});
const gray = (width: number, height: number): GrayImage => ({
  width,
  height,
  data: new Uint8Array(width * height),
});
/** An entry of a file whose content is `content` (its hash stands for it here). */
const entry = (id: string, content: string, name?: string): NewHistoryEntry => ({
  id,
  file: new Blob([content], { type: "image/png" }),
  sha256: content,
  fileSize: content.length,
  declaredSize: null,
  thumbUrl: "data:image/jpeg;base64,",
  width: 4,
  height: 3,
  loadedAt: 1,
  ...(name ? { name } : {}),
});

const run = (state: WorkspaceState, ...actions: WorkspaceAction[]) =>
  actions.reduce(workspaceReducer, state);
const install = (img: PreparedImage, options?: InstallOptions): WorkspaceAction => ({
  type: "imageInstalled",
  image: img,
  grayImage: gray(img.width, img.height),
  polarity: "light-on-dark",
  options,
});

/** A workspace in the middle of work: an image, ROIs with undo and redo, grid, guides, a rotation, a selection. */
function busyWorkspace(): WorkspaceState {
  return run(
    createWorkspaceState(),
    install(image(100, 80), { historyEntry: entry("a", "data:a", "a.png") }),
    { type: "roisSet", rois: [roi(1)] },
    { type: "roisSet", rois: [roi(1), roi(2)] },
    { type: "roisUndone" },
    { type: "roiSelected", id: 1 },
    { type: "modeChanged", mode: "add" },
    { type: "gridOriginSet", x: 10, y: 12 },
    { type: "gridEndSet", x: 90, y: 70 },
    { type: "guideLinesChanged", guideLines: { h1: 1, h2: 2, v1: 3, v2: 4 } },
    { type: "rotationApplied", angle: 90 },
    { type: "cropRectChanged", rect: { x: 1, y: 2, w: 30, h: 40 } },
    { type: "defaultRadiusChanged", value: 14 },
    { type: "sensitivityChanged", value: 0.5 },
    { type: "quantModeChanged", value: "od" },
    { type: "viewZoomChanged", value: 2 },
    {
      type: "templatesChanged",
      templates: [{ name: "t", rois: [], defaultRadius: 3, createdAt: 0 }],
    },
  );
}

describe("initial state", () => {
  it("starts from the built-in configuration and replaces the rolling-ball radius by the automatic 60", () => {
    const state = createWorkspaceState();
    expect(state).toMatchObject({
      image: {
        current: null,
        gray: null,
        polarity: "dark-on-light",
        cropRect: null,
        preCropImage: null,
        rotationSource: null,
        appliedRotation: 0,
        previewRotation: 0,
        rotationBusy: false,
      },
      rois: { selectedId: null, defaultRadius: 20 },
      mode: "select",
      detection: {
        sensitivity: 1,
        thresholdMethod: "otsu",
        enhanceFaint: true,
        margin: 0.05,
        running: false,
      },
      grid: { config: { rows: 8, cols: 12 }, guideLines: null },
      view: { zoom: 1, contrast: 1, brightness: 1, advancedOpen: false },
      quantification: {
        quantMode: "grayscale",
        backgroundMethod: "annular",
        rollingBallRadius: 60,
        rollingBallAuto: true,
      },
      templates: [],
      history: { entries: [], currentId: null },
    });
    expect(state.rois.list.current).toEqual([]);
    expect(quantSettings(state)).toEqual({
      quantMode: "grayscale",
      backgroundMethod: "annular",
      rollingBallRadius: 60,
      saturationWarnPercent: 5,
    });
  });
});

describe("what each action keeps", () => {
  const kept = (state: WorkspaceState) => ({
    selectedRoiId: state.rois.selectedId,
    mode: state.mode,
    cropRect: state.image.cropRect,
    defaultRadius: state.rois.defaultRadius,
    sensitivity: state.detection.sensitivity,
    quantMode: state.quantification.quantMode,
    viewZoom: state.view.zoom,
    templates: state.templates,
  });

  it.each<
    [
      string,
      (before: WorkspaceState) => WorkspaceAction[],
      Partial<{
        gridKept: boolean;
        rotation: [number, number];
        sourceIsNew: boolean;
        history: string[];
        currentHistoryId: string | null;
      }>,
    ]
  >([
    [
      "open a file",
      () => [install(image(50, 40), { historyEntry: entry("b", "data:b", "b.png") })],
      {
        gridKept: false,
        rotation: [0, 0],
        sourceIsNew: true,
        history: ["b", "a"],
        currentHistoryId: "b",
      },
    ],
    [
      "reopen a history entry",
      () => [install(image(50, 40), { historyId: "a" })],
      {
        gridKept: false,
        rotation: [0, 0],
        sourceIsNew: true,
        history: ["a"],
        currentHistoryId: "a",
      },
    ],
    [
      "apply a rotation",
      () => [
        install(image(80, 100), { skipHistory: true, preserveOriginal: true }),
        { type: "rotationApplied", angle: 180 },
      ],
      {
        gridKept: true,
        rotation: [180, 180],
        sourceIsNew: false,
        history: ["a"],
        currentHistoryId: "a",
      },
    ],
    [
      "confirm a crop",
      () => [
        { type: "cropAttempted" },
        install(image(30, 40), { skipHistory: true }),
        { type: "cropFinished" },
      ],
      {
        gridKept: false,
        rotation: [0, 0],
        sourceIsNew: true,
        history: ["a"],
        currentHistoryId: "a",
      },
    ],
  ])("%s", (_name, actions, expected) => {
    const before = busyWorkspace();
    const after = run(before, ...actions(before));
    expect(after.rois.list.current).toEqual([]);
    expect(canUndo(after.rois.list)).toBe(false);
    expect(canRedo(after.rois.list)).toBe(false);
    expect(after.image.polarity).toBe("light-on-dark");
    const crop = actions(before)[0]!.type === "cropAttempted";
    expect(kept(after)).toEqual({
      ...kept(before),
      ...(crop ? { cropRect: null, mode: "select" } : {}),
    });
    if (expected.gridKept) {
      expect(after.grid.config).toEqual(before.grid.config);
      expect(after.grid.guideLines).toEqual(before.grid.guideLines);
    } else {
      expect(after.grid.config).toEqual({ rows: 8, cols: 12 });
      expect(after.grid.guideLines).toBeNull();
    }
    expect([after.image.appliedRotation, after.image.previewRotation]).toEqual(expected.rotation);
    expect(after.image.rotationSource === after.image.current).toBe(expected.sourceIsNew);
    if (!expected.sourceIsNew) expect(after.image.rotationSource).toBe(before.image.rotationSource);
    expect(after.history.entries.map((e) => e.id)).toEqual(expected.history);
    expect(after.history.currentId).toBe(expected.currentHistoryId);
  });

  it("a confirmed crop keeps the image before it for the crop reset", () => {
    const before = busyWorkspace();
    const after = run(
      before,
      { type: "cropAttempted" },
      install(image(30, 40), { skipHistory: true }),
    );
    expect(after.image.preCropImage).toBe(before.image.current);
    expect(run(after, { type: "preCropForgotten" }).image.preCropImage).toBeNull();
  });

  it("automatic detection replaces the list, forgets undo, takes the largest radius and the detected polarity", () => {
    const before = busyWorkspace();
    const detected = [roi(1, 9), roi(2, 9), roi(3, 9)];
    const after = run(before, {
      type: "detectionSucceeded",
      rois: detected,
      radius: 9,
      polarity: "dark-on-light",
    });
    expect(after.rois.list.current).toEqual(detected);
    expect(canUndo(after.rois.list)).toBe(false);
    expect(after.rois.defaultRadius).toBe(9);
    expect(after.image.polarity).toBe("dark-on-light");
    expect(after.grid.config).toEqual(before.grid.config);
    expect(after.history.entries).toBe(before.history.entries);
    expect(after.rois.selectedId).toBe(1);
  });

  it("a detection that keeps nothing empties the list as an undoable step, keeps defaultRadius and still sets the polarity", () => {
    const before = run(busyWorkspace(), { type: "polarityToggled" });
    const after = run(before, {
      type: "detectionSucceeded",
      rois: [],
      radius: null,
      polarity: "light-on-dark",
    });
    expect(after.rois.list.current).toEqual([]);
    expect(canUndo(after.rois.list)).toBe(true);
    expect(run(after, { type: "roisUndone" }).rois.list.current).toEqual(before.rois.list.current);
    expect(after.rois.defaultRadius).toBe(before.rois.defaultRadius);
    expect(after.image.polarity).toBe("light-on-dark");
  });

  it("applying a template renumbers its ROIs from 1 and takes its default radius", () => {
    const template = {
      rois: [
        roi(5, 8, { label: "A1" }),
        roi(9, 8, { type: "standard" }),
        roi(12, 8, { label: "B2" }),
      ],
      defaultRadius: 8,
    };
    const after = run(busyWorkspace(), { type: "templateApplied", template });
    expect(after.rois.list.current).toEqual([
      roi(1, 8, { cx: 50, label: "A1" }),
      roi(2, 8, { cx: 90, type: "standard" }),
      roi(3, 8, { cx: 120, label: "B2" }),
    ]);
    expect(after.rois.defaultRadius).toBe(8);
    expect(canUndo(after.rois.list)).toBe(false);
  });

  it("the Reset button empties the list and keeps the polarity and defaultRadius", () => {
    const before = busyWorkspace();
    const after = run(before, { type: "roisReset", rois: [] });
    expect(after.rois.list).toEqual({ current: [], committed: [], undoStack: [], redoStack: [] });
    expect(after.image.polarity).toBe(before.image.polarity);
    expect(after.rois.defaultRadius).toBe(before.rois.defaultRadius);
  });
});

describe("rolling-ball radius", () => {
  it("follows the largest ROI radius, or defaultRadius without ROIs, while automatic", () => {
    let state = createWorkspaceState();
    expect(state.quantification.rollingBallRadius).toBe(60);
    state = run(state, {
      type: "detectionSucceeded",
      rois: [roi(1, 12), roi(2, 12)],
      radius: 12,
      polarity: "dark-on-light",
    });
    expect(state.quantification.rollingBallRadius).toBe(36);
    state = run(state, { type: "roisSetTransient", rois: [roi(1, 12.5)] });
    expect(state.quantification.rollingBallRadius).toBe(38);
    state = run(
      state,
      { type: "roisReset", rois: [] },
      { type: "defaultRadiusChanged", value: 100 },
    );
    expect(state.quantification.rollingBallRadius).toBe(200);
    state = run(state, { type: "defaultRadiusChanged", value: 1 });
    expect(state.quantification.rollingBallRadius).toBe(5);
  });

  it("a typed value turns the automatic mode off until Auto 3× turns it on", () => {
    let state = run(createWorkspaceState(), { type: "rollingBallRadiusTyped", value: 1 });
    expect([state.quantification.rollingBallRadius, state.quantification.rollingBallAuto]).toEqual([
      5,
      false,
    ]);
    state = run(state, { type: "rollingBallRadiusTyped", value: Number.NaN });
    expect(state.quantification.rollingBallRadius).toBe(5);
    state = run(
      state,
      { type: "rollingBallRadiusTyped", value: 72.5 },
      { type: "roisSet", rois: [roi(1, 30)] },
    );
    expect(state.quantification.rollingBallRadius).toBe(73);
    state = run(state, { type: "rollingBallAutoOn" });
    expect([state.quantification.rollingBallRadius, state.quantification.rollingBallAuto]).toEqual([
      90,
      true,
    ]);
  });
});

describe("configuration load", () => {
  it("takes the loaded defaults only where the user has not changed the value", () => {
    const loaded = {
      ...BUILT_IN_ANALYSIS_CONFIG,
      detection: {
        ...BUILT_IN_ANALYSIS_CONFIG.detection,
        defaultSensitivity: 0.7,
        defaultThresholdMethod: "li" as const,
      },
      roi: { ...BUILT_IN_ANALYSIS_CONFIG.roi, defaultRadiusPx: 15, defaultMarginFraction: 0.1 },
    };
    const state = run(
      createWorkspaceState(),
      { type: "sensitivityChanged", value: 0.4 },
      { type: "marginChanged", value: 0 },
      { type: "configLoaded", config: loaded },
    );
    expect(state.config).toBe(loaded);
    const { sensitivity, thresholdMethod, margin } = state.detection;
    expect([sensitivity, thresholdMethod, state.rois.defaultRadius, margin]).toEqual([
      0.4,
      "li",
      15,
      0,
    ]);
    expect(state.quantification.rollingBallRadius).toBe(45);
  });
});

describe("rotation, crop and grid state", () => {
  it.each([
    [-90, 270, -90],
    [360, 0, 0],
    [450, 90, 90],
    [180, 180, 180],
    [-180, 180, 180],
    [190, 190, -170],
  ])("applying %f gives applied %f and shows %f", (angle, applied, preview) => {
    const state = run(createWorkspaceState(), { type: "rotationApplied", angle });
    expect([state.image.appliedRotation, state.image.previewRotation]).toEqual([applied, preview]);
  });

  it.each([
    [200, 180],
    [-181, -180],
    [12.5, 12.5],
  ])("the preview %f shows as %f", (value, shown) => {
    expect(
      run(createWorkspaceState(), { type: "previewRotationChanged", value }).image.previewRotation,
    ).toBe(shown);
  });

  it("the crop button enters crop mode with no rectangle and acts as Cancel in crop mode", () => {
    let state = run(
      createWorkspaceState(),
      { type: "modeChanged", mode: "add" },
      { type: "cropRectChanged", rect: { x: 0, y: 0, w: 5, h: 5 } },
      { type: "cropModeToggled" },
    );
    expect([state.mode, state.image.cropRect]).toEqual(["crop", null]);
    state = run(
      state,
      { type: "cropRectChanged", rect: { x: 0, y: 0, w: 50, h: 50 } },
      { type: "cropModeToggled" },
    );
    expect([state.mode, state.image.cropRect]).toEqual(["select", null]);
  });

  it("the grid origin unsets the end and waits for it; the end clears the guide lines", () => {
    let state = run(
      createWorkspaceState(),
      {
        type: "gridConfigChanged",
        gridConfig: { rows: 3, cols: 4, originX: 1, originY: 1, endX: 9, endY: 9 },
      },
      { type: "guideLinesChanged", guideLines: { h1: 1, h2: 2, v1: 3, v2: 4 } },
      { type: "gridOriginSet", x: 100, y: 100 },
    );
    expect(state.grid.config).toEqual({ rows: 3, cols: 4, originX: 100, originY: 100 });
    expect(state.mode).toBe("grid-end");
    state = run(state, { type: "gridEndSet", x: 400, y: 300 });
    expect(state.grid.config).toEqual({
      rows: 3,
      cols: 4,
      originX: 100,
      originY: 100,
      endX: 400,
      endY: 300,
    });
    expect([state.mode, state.grid.guideLines]).toEqual(["select", null]);
  });

  it("the polarity toggle flips and returns", () => {
    const once = run(createWorkspaceState(), { type: "polarityToggled" });
    expect(once.image.polarity).toBe("light-on-dark");
    expect(run(once, { type: "polarityToggled" }).image.polarity).toBe("dark-on-light");
  });
});

describe("history in the state", () => {
  it("removing the current entry keeps the image and outlines nothing", () => {
    const before = busyWorkspace();
    const after = run(before, { type: "historyEntryRemoved", id: "a" });
    expect(after.history.entries).toEqual([]);
    expect(after.history.currentId).toBeNull();
    expect(after.image.current).toBe(before.image.current);
  });

  it("names an unnamed install after the number of entries before it", () => {
    const state = run(
      busyWorkspace(),
      install(image(5, 5), { historyEntry: entry("b", "data:b") }),
    );
    expect(state.history.entries.map((e) => e.name)).toEqual(["image-2", "a.png"]);
  });
});
