// The batch's tidy results table: one line per ROI of every measured image, File, ROI, Label,
// Group and Type first, then the measured columns of the analysis CSV. Those are composed by the
// analysis CSV itself (experiment/csvText.ts), so an image's lines hold the very fields its own CSV
// holds. Every line ends in a line feed, as the command-line program writes it.
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import type { ExperimentRow } from "../experiment/types";
import { csvTextCell } from "../experiment/csvCell";
import { csvText } from "../experiment/csvText";

const NO_LABELS: ReadonlyMap<number, string> = new Map();

export interface TidyImage {
  readonly name: string;
  readonly rois: readonly Roi[];
  readonly results: readonly RoiResult[];
}

/**
 * Each result with its ROI: the ROI at the same place in the list, or else the one with the same
 * id; each row takes the type of its ROI, as the window's rows do.
 */
export function pairedRows(rois: readonly Roi[], results: readonly RoiResult[]): ExperimentRow[] {
  const byId = new Map(rois.map((roi) => [roi.id, roi]));
  return results.flatMap((result, index) => {
    const atPlace = rois[index];
    const roi = atPlace?.id === result.id ? atPlace : byId.get(result.id);
    return roi ? [{ roi, result: { ...result, type: roi.type } }] : [];
  });
}

export function tidyHeader(quantMode: QuantMode): string {
  const measured = csvText([], NO_LABELS, quantMode).split(",").slice(2);
  return ["File", "ROI", "Label", "Group", "Type", ...measured].join(",") + "\n";
}

export function tidyLines(image: TidyImage, quantMode: QuantMode): string {
  const rows = pairedRows(image.rois, image.results);
  const [, ...measured] = csvText(
    rows.map((row) => row.result),
    NO_LABELS,
    quantMode,
  ).split("\n");
  const file = csvTextCell(image.name);
  return rows
    .map(({ roi }, index) => {
      const fields = measured[index]!.split(",");
      const leading = [
        file,
        String(roi.id),
        csvTextCell(roi.label ?? ""),
        csvTextCell(roi.group ?? ""),
      ];
      return [...leading, ...fields.slice(1)].join(",") + "\n";
    })
    .join("");
}

/** The whole table, header first, without the byte-order mark. */
export function tidyCsvText(images: readonly TidyImage[], quantMode: QuantMode): string {
  return tidyHeader(quantMode) + images.map((image) => tidyLines(image, quantMode)).join("");
}
