import { expect, it } from "vitest";
import type { GrayImage } from "../../engine-facade/types";
import type { PreparedImage } from "../model/image";
import type { InstallOptions, WorkspaceAction } from "./actions";
import { createWorkspaceState, workspaceReducer } from "./workspaceState";

const install = (width: number, height: number, options: InstallOptions): WorkspaceAction => ({
  type: "imageInstalled",
  image: { source: {} as CanvasImageSource, width, height } satisfies PreparedImage,
  grayImage: { width, height, data: new Uint8Array(width * height) } satisfies GrayImage,
  polarity: "dark-on-light",
  options,
});
const opened = install(200, 100, {
  historyEntry: {
    id: "a",
    file: new Blob(),
    sha256: null,
    fileSize: 0,
    declaredSize: null,
    thumbUrl: "",
    width: 200,
    height: 100,
    loadedAt: 1,
  },
});
const turned = (angle: number): WorkspaceAction[] => [
  install(100, 200, { skipHistory: true, preserveOriginal: true }),
  { type: "rotationApplied", angle },
];
const cropped = (x: number, y: number, w: number, h: number): WorkspaceAction[] => [
  { type: "cropRectChanged", rect: { x, y, w, h } },
  { type: "cropAttempted" },
  install(w, h, { skipHistory: true }),
  { type: "cropFinished" },
];
const failedCrop: WorkspaceAction[] = [
  { type: "cropRectChanged", rect: { x: 1, y: 1, w: 20, h: 20 } },
  { type: "cropAttempted" },
  { type: "cropFinished" },
];
const cropReset: WorkspaceAction[] = [
  install(200, 100, { skipHistory: true }),
  { type: "preCropForgotten" },
];

it.each<[string, WorkspaceAction[], number, object | null]>([
  ["a file as opened", [], 0, null],
  ["a turn", turned(-90), 270, null],
  [
    "a turn, then a crop with fractional, overhanging corners",
    [...turned(90), ...cropped(-3.4, 10.6, 50, 300)],
    90,
    { x: 0, y: 11, width: 47, height: 189 },
  ],
  [
    "a crop of a crop",
    [...cropped(10, 20, 100, 50), ...cropped(5, 5, 30, 30)],
    0,
    { x: 15, y: 25, width: 30, height: 30 },
  ],
  [
    "a crop undone by the reset",
    [...cropped(10, 20, 100, 50), ...cropped(5, 5, 30, 30), ...cropReset],
    0,
    { x: 10, y: 20, width: 100, height: 50 },
  ],
  ["a crop that failed", failedCrop, 0, null],
  [
    "a turn after a crop (the crop's turn is kept)",
    [...turned(90), ...cropped(0, 0, 50, 50), ...turned(45)],
    90,
    { x: 0, y: 0, width: 50, height: 50 },
  ],
  ["another file opened", [...turned(90), ...cropped(0, 0, 50, 50), opened], 0, null],
])("%s", (_name, steps, rotationAngle, crop) => {
  const state = [opened, ...steps].reduce(workspaceReducer, createWorkspaceState());
  expect(state.preparation.rotationAngle).toBe(rotationAngle);
  expect(state.preparation.crop).toEqual(crop);
});
