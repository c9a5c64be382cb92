// Fields of the experiment's CSV files. Text fields are written by the one CSV cell rule
// (`csvTextCell` of experiment/csvCell.ts), so the files cannot write a cell differently.
import { formatNumber } from "./formatNumber";

/** A result number in the result format, or an empty field (read as missing by R and pandas). */
export function numberField(value: number | null | undefined): string {
  return value === null || value === undefined ? "" : formatNumber(value);
}

/** Header and lines joined by line feeds, without one after the last line, as in the analysis CSV. */
export function csvLines(header: readonly string[], lines: readonly (readonly string[])[]): string {
  return [header, ...lines].map((fields) => fields.join(",")).join("\n");
}
