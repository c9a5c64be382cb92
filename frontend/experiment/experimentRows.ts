// The result rows paired with their ROIs, as the experiment modules read them.
import type { Roi, RoiResult } from "../engine-facade/types";
import type { ExperimentRow } from "./types";

/**
 * One pair per result row whose ROI is in the list, in the order of the rows. Rows are matched by
 * id, so a row measured for a list that has changed since (an ROI deleted) is passed over rather
 * than paired with another ROI's group or amount.
 */
export function experimentRows(rows: readonly RoiResult[], rois: readonly Roi[]): ExperimentRow[] {
  const roiById = new Map(rois.map((roi) => [roi.id, roi]));
  return rows.flatMap((result) => {
    const roi = roiById.get(result.id);
    return roi ? [{ roi, result }] : [];
  });
}
