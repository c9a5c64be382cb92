// The label of an ROI on the canvas and in the exported figure, written once for both.
import type { Roi } from "../engine-facade/types";

/** The label drawn above an ROI: its grid label or its id, with a star for a standard. */
export function roiLabelText(roi: Roi): string {
  const name = roi.label ?? String(roi.id);
  return roi.type === "standard" ? `${name} ★` : name;
}
