// The one-line summary copied for a paper: count, mean and population standard deviation of the signal.
import type { RoiResult } from "../engine-facade/types";
import { formatNumber } from "../experiment/formatNumber";

/** Composes the sentence from at least one row; the export bar is never shown without rows. */
export function apaSentence(rows: readonly Pick<RoiResult, "corrected">[]): string {
  const n = rows.length;
  let sum = 0;
  for (const row of rows) sum += row.corrected;
  const mean = sum / n;
  let squaredDeviations = 0;
  for (const row of rows) squaredDeviations += (row.corrected - mean) ** 2;
  // Population deviation (divided by n): the rows are the whole batch, not a sample of one.
  const deviation = Math.sqrt(squaredDeviations / n);
  return `Dot blot analysis: n = ${n}, Mean signal = ${formatNumber(mean)} ± ${formatNumber(deviation)}`;
}
