// Where the ROIs of each image of a batch come from, and the settings they are measured with.
// Three layouts: the array Find Array finds on each image; the current ROIs at the same pixel
// positions; or the current ROIs moved onto the array found on each image, each to the node its
// label names, so that a shifted or turned blot still gets A1 on A1. Groups, types and amounts
// follow the current ROIs (by label when the ROIs are placed anew), and the current
// quantification settings apply to every image.
import type { FoundArray, Point, Polarity, QuantSettings, Roi } from "../engine-facade/types";
import { placeOnFoundArray } from "../workspace/array/arrayPlacement";
import { nodeOfLabel } from "../workspace/array/nodeNames";
import { automaticRollingBallRadius } from "../workspace/rollingBallRadius";
import type { CurrentLayout } from "../workspace/tools/batchPanelSlot";

// The workspace says what it hands the batch panel; the batch files know it by this name too.
export type { CurrentLayout };

export type LayoutMode = "find-array" | "fixed" | "aligned";

/** The ROIs and polarity of one image, or none when no array was found where one is needed. */
export type ImageLayout = { rois: Roi[]; polarity: Polarity } | null;

/** Whether the layout needs the array of each image. */
export const needsArray = (mode: LayoutMode) => mode !== "fixed";

/** Aligning needs every current ROI named after a node ("A1", "B12", "AA3"). */
export function canAlign(rois: readonly Roi[]): boolean {
  return rois.length > 0 && rois.every((roi) => nodeOfLabel(roi.label, Infinity, Infinity));
}

/** Whether the mode can run with these current ROIs. */
export function modeAvailable(mode: LayoutMode, rois: readonly Roi[]): boolean {
  if (mode === "fixed") return rois.length > 0;
  if (mode === "aligned") return canAlign(rois);
  return true;
}

/**
 * The layout of one image. `found` is the engine's answer for the image (null for the fixed
 * layout, which never searches); the fixed layout measures with the current polarity, the others
 * with the polarity the image's dots show, as Find Array decides it in the window.
 */
export function layoutOnImage(
  mode: LayoutMode,
  current: CurrentLayout,
  found: FoundArray | null,
): ImageLayout {
  if (mode === "fixed")
    return { rois: current.rois.map((roi) => ({ ...roi })), polarity: current.polarity };
  if (!found || found.rows === 0 || found.columns === 0) return null;
  if (mode === "aligned")
    return { rois: alignedRois(current.rois, found), polarity: found.polarity };
  const placement = placeOnFoundArray(found, current.includeEmpty);
  if (!placement) return null;
  return { rois: withCurrentRoles(placement.rois, current.rois), polarity: placement.polarity };
}

/** The settings record for one image: the current one, its automatic radius following the image's ROIs. */
export function settingsOnImage(current: CurrentLayout, rois: readonly Roi[]): QuantSettings {
  const { quantMode, backgroundMethod, rollingBallRadius, rollingBallAuto } =
    current.quantification;
  return {
    quantMode,
    backgroundMethod,
    rollingBallRadius: rollingBallAuto
      ? automaticRollingBallRadius(rois, current.defaultRadius)
      : rollingBallRadius,
    saturationWarnPercent: current.saturationWarnPercent,
  };
}

/** Each placed ROI takes the group, type and amount of the current ROI with the same label. */
function withCurrentRoles(placed: readonly Roi[], current: readonly Roi[]): Roi[] {
  const byLabel = new Map(current.filter((roi) => roi.label).map((roi) => [roi.label, roi]));
  return placed.map((roi) => {
    const same = byLabel.get(roi.label);
    if (!same) return roi;
    return {
      ...roi,
      type: same.type,
      ...(same.group !== undefined ? { group: same.group } : {}),
      ...(same.amount !== undefined ? { amount: same.amount } : {}),
    };
  });
}

/**
 * The current ROIs moved onto the found array: each to the dot of the node its label names, or
 * to the lattice node where that node holds no dot or lies beyond the array found. Everything
 * else of the ROI (id, radius, type, group, amount) stays.
 */
export function alignedRois(rois: readonly Roi[], found: FoundArray): Roi[] {
  const nodes = new Map(found.nodes.map((node) => [`${node.row},${node.column}`, node]));
  return rois.map((roi) => {
    const index = nodeOfLabel(roi.label, Infinity, Infinity);
    if (!index) return { ...roi };
    const node = nodes.get(`${index.row},${index.column}`);
    const at = node ? { x: node.cx, y: node.cy } : latticePoint(found, index.row, index.column);
    return { ...roi, cx: at.x, cy: at.y };
  });
}

function latticePoint(found: FoundArray, row: number, column: number): Point {
  const { origin: o, columnStep: a, rowStep: b } = found;
  return { x: o.x + column * a.x + row * b.x, y: o.y + column * a.y + row * b.y };
}
