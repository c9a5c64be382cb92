// The result rows: a function of the gray image, the current ROI list, the polarity, the
// quantification settings and the engine. Recomputed synchronously on every change of them.
import type { EngineFacade } from "../engine-facade/facade";
import type { GrayImage, Polarity, QuantSettings, Roi, RoiResult } from "../engine-facade/types";
import { timed } from "./timing";

export function quantifyRows(
  engine: EngineFacade | null, grayImage: GrayImage | null, rois: readonly Roi[],
  polarity: Polarity, settings: QuantSettings,
): RoiResult[] {
  if (grayImage === null || rois.length === 0 || engine === null) return [];
  let rows: RoiResult[];
  try {
    rows = timed("quantify", () =>
      engine.quantify(grayImage.data, grayImage.width, grayImage.height, rois, polarity, settings));
  } catch (error) {
    console.error("Quantification failed:", error);
    return [];
  }
  // The engine's ROI record carries no type: each row takes the type of its ROI. Rows come in
  // list order, so the ROI at the same place is looked at first; ids decide if they disagree.
  const typeById = new Map(rois.map((roi) => [roi.id, roi.type]));
  return rows.map((row, index) => {
    const roi = rois[index];
    const type = roi?.id === row.id ? roi.type : typeById.get(row.id);
    return { ...row, type: type ?? row.type };
  });
}
