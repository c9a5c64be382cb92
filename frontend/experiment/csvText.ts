// The CSV text of the results: a fixed English header, one line per row, every number in the result format.
import type { QuantMode, RoiResult } from "../engine-facade/types";
import { csvTextCell } from "./csvCell";
import { formatNumber } from "./formatNumber";
import type { LabelMap } from "./labelMap";

interface CsvColumn {
  header: string;
  /** The field as written: text cells by the CSV cell rule, numbers as they are. */
  field(row: RoiResult, labels: LabelMap): string;
}

const numberField = (pick: (row: RoiResult) => number) => (row: RoiResult) =>
  formatNumber(pick(row));

const roiColumn: CsvColumn = { header: "ROI", field: (row) => String(row.id) };
const labelColumn: CsvColumn = {
  header: "Label",
  field: (row, labels) => csvTextCell(labels.get(row.id) ?? ""),
};
const odColumn: CsvColumn = {
  header: "OD",
  field: (row) => (row.od === undefined ? "" : formatNumber(row.od)),
};

const leadingColumns: readonly CsvColumn[] = [
  { header: "Type", field: (row) => row.type },
  { header: "Mean", field: numberField((row) => row.mean) },
  { header: "Signal", field: numberField((row) => row.corrected) },
  { header: "IntDen", field: numberField((row) => row.integratedDensity) },
  { header: "Background", field: numberField((row) => row.background) },
  { header: "Corrected", field: numberField((row) => row.corrected) },
  { header: "Relative%", field: numberField((row) => row.relativePercent) },
];

const trailingColumns: readonly CsvColumn[] = [
  { header: "RawIntDen", field: numberField((row) => row.rawIntDen) },
  { header: "CTCF", field: numberField((row) => row.ctcf) },
  { header: "Saturated%", field: numberField((row) => row.saturatedPercent) },
];

function columnsFor(labels: LabelMap, quantMode: QuantMode): CsvColumn[] {
  return [
    roiColumn,
    ...(labels.size > 0 ? [labelColumn] : []),
    ...leadingColumns,
    ...(quantMode === "od" ? [odColumn] : []),
    ...trailingColumns,
  ];
}

/** Header and one line per row, joined by line feeds, with no line feed after the last line. */
export function csvText(
  rows: readonly RoiResult[],
  labels: LabelMap,
  quantMode: QuantMode,
): string {
  const columns = columnsFor(labels, quantMode);
  const lines = [columns.map((column) => column.header).join(",")];
  for (const row of rows) lines.push(columns.map((column) => column.field(row, labels)).join(","));
  return lines.join("\n");
}
