// Small fixtures of the batch tests: a found array, a current layout and engine results.
import { INITIAL_CHOICES } from "../experiment/experimentAnalysis";
import type { FoundArray, Roi, RoiResult } from "../engine-facade/types";
import type { CurrentLayout } from "./batchLayout";

/** A 2 × 3 lattice at (10, 10) with steps (20, 0) and (0, 20); B2 holds no dot. */
export function foundArray(shift = 0): FoundArray {
  const nodes = [];
  for (let row = 0; row < 2; row++) {
    for (let column = 0; column < 3; column++) {
      const present = !(row === 1 && column === 1);
      const x = 10 + shift + column * 20;
      const y = 10 + row * 20;
      // A dot's refined centre lies a little off its node.
      nodes.push({ row, column, cx: present ? x + 0.5 : x, cy: y, score: 9, present });
    }
  }
  return {
    rows: 2,
    columns: 3,
    polarity: "light-on-dark",
    origin: { x: 10 + shift, y: 10 },
    columnStep: { x: 20, y: 0 },
    rowStep: { x: 0, y: 20 },
    radius: 6,
    threshold: 3,
    presentCount: 5,
    nodes,
  };
}

export const NO_ARRAY: FoundArray = { ...foundArray(), rows: 0, columns: 0, nodes: [] };

export function currentLayout(rois: Roi[], changes: Partial<CurrentLayout> = {}): CurrentLayout {
  return {
    rois,
    groupOrder: [],
    experiment: INITIAL_CHOICES,
    polarity: "dark-on-light",
    quantification: {
      quantMode: "grayscale",
      backgroundMethod: "annular",
      rollingBallRadius: 50,
      rollingBallAuto: true,
    },
    saturationWarnPercent: 5,
    defaultRadius: 20,
    includeEmpty: false,
    ...changes,
  };
}

export const roi = (id: number, label: string | undefined, changes: Partial<Roi> = {}): Roi => ({
  id,
  cx: 100 + id,
  cy: 200,
  radius: 8,
  type: "sample",
  ...(label !== undefined ? { label } : {}),
  ...changes,
});

/** A result whose numbers all derive from `value`. */
export const result = (id: number, value: number, changes: Partial<RoiResult> = {}): RoiResult => ({
  id,
  type: "sample",
  mean: value,
  integratedDensity: value * 10,
  background: 1.25,
  corrected: value - 1.25,
  relativePercent: 100,
  saturated: false,
  saturatedPercent: 0,
  rawIntDen: value * 20,
  ctcf: value * 3,
  ...changes,
});
