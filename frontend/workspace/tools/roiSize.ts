// The ROI size slider acts on the selected ROI when there is one, else on the radius of ROIs
// added later. A selection that names no ROI in the list counts as none.
import type { Roi } from "../../engine-facade/types";

export function selectedRadius(
  rois: readonly Roi[],
  selectedRoiId: number | null,
): number | undefined {
  const roi = selectedRoiId === null ? undefined : rois.find((r) => r.id === selectedRoiId);
  return roi ? Math.round(roi.radius) : undefined;
}

export function withRadius(rois: readonly Roi[], radius: number, onlyId?: number): Roi[] {
  return rois.map((roi) => (onlyId === undefined || roi.id === onlyId ? { ...roi, radius } : roi));
}

/**
 * A radius as the slider shows it: whole pixels, or one decimal when it is not whole (Find
 * Array and detection set the default radius to the dots' measured size, a fraction).
 */
export function radiusText(radius: number): string {
  // A whole number of tenths divided by ten prints with at most one decimal.
  return `${Math.round(radius * 10) / 10}px`;
}
