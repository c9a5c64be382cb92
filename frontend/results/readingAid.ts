// The names of the strongest sample ROIs for the sentence below the table.
import type { RoiResult } from "../engine-facade/types";
import type { LabelMap } from "../experiment/labelMap";

const TOP_COUNT = 3;

/**
 * Up to three sample rows by descending signal, named by label or "#id". Standards are never named;
 * the sort is stable, so equal signals keep their table order.
 */
export function topSampleNames(rows: readonly RoiResult[], labels: LabelMap): string[] {
  return rows
    .filter((row) => row.type === "sample")
    .sort((a, b) => b.corrected - a.corrected)
    .slice(0, TOP_COUNT)
    .map((row) => labels.get(row.id) ?? `#${row.id}`);
}
