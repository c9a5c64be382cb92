// Which ROIs carry a label, shared by the table, the reading aid and the CSV.
import type { Roi } from "../engine-facade/types";

/** ROI id → label, for every ROI whose label is present and not empty. */
export type LabelMap = ReadonlyMap<number, string>;

export function labelMapOf(rois: readonly Pick<Roi, "id" | "label">[]): LabelMap {
  const labels = new Map<number, string>();
  for (const roi of rois) {
    if (roi.label) labels.set(roi.id, roi.label);
  }
  return labels;
}
