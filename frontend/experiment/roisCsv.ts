// "quorvel-rois.csv": one tidy line per ROI, with its label, group, type and amount beside every
// measured column of the analysis CSV, so that R or pandas can group and model it as it is.
//
// The measured columns are taken from the analysis CSV itself (experiment/csvText.ts), composed without
// its Label column: then each of its fields is a number or the type word, never quoted, so its lines
// split at every comma. The two files can therefore never disagree on a column or a digit.
import type { QuantMode } from "../engine-facade/types";
import { csvTextCell } from "./csvCell";
import { csvText } from "./csvText";
import { csvLines, numberField } from "./csvFields";
import type { SampleAmount } from "./standardCurve";
import type { ExperimentRow } from "./types";

export const ROIS_CSV_FILE_NAME = "quorvel-rois.csv";

const NO_LABELS: ReadonlyMap<number, string> = new Map();

/** The analysis CSV's columns after ROI and Type, as header and one field list per row. */
function measuredColumns(rows: readonly ExperimentRow[], quantMode: QuantMode) {
  const [header = "", ...lines] = csvText(
    rows.map((row) => row.result),
    NO_LABELS,
    quantMode,
  ).split("\n");
  const afterRoiAndType = (line: string) => line.split(",").slice(2);
  return { header: afterRoiAndType(header), lines: lines.map(afterRoiAndType) };
}

/** An amount the user typed is written as entered (shortest exact form), not rounded like a result. */
function amountField(amount: number | undefined): string {
  return amount === undefined || !Number.isFinite(amount) ? "" : String(amount);
}

function interpolationFields(sample: SampleAmount | undefined): [string, string] {
  if (!sample) return ["", ""];
  if (sample.unavailable === "outside-curve") return ["", "beyond-curve"];
  if (sample.unavailable === "ec50-outside-standards") return ["", "ec50-outside-standards"];
  return [numberField(sample.amount), sample.position ?? ""];
}

/**
 * Lines in ROI list order. With sample amounts read from a standard curve, two more columns follow:
 * InterpolatedAmount and Interpolation ("within", "below" or "above" the standards' amounts, or
 * "beyond-curve" where a logistic curve never reaches the value, "ec50-outside-standards" where a
 * logistic curve reads no amounts); both are empty for standards.
 */
export function roisCsvText(
  rows: readonly ExperimentRow[],
  quantMode: QuantMode,
  sampleAmounts?: readonly SampleAmount[],
): string {
  const measured = measuredColumns(rows, quantMode);
  const amountsById = new Map(sampleAmounts?.map((sample) => [sample.id, sample]));
  const header = [
    "ROI",
    "Label",
    "Group",
    "Type",
    "Amount",
    ...measured.header,
    ...(sampleAmounts ? ["InterpolatedAmount", "Interpolation"] : []),
  ];
  const lines = rows.map(({ roi }, index) => [
    String(roi.id),
    csvTextCell(roi.label ?? ""),
    csvTextCell(roi.group ?? ""),
    roi.type,
    amountField(roi.amount),
    ...measured.lines[index]!,
    ...(sampleAmounts ? interpolationFields(amountsById.get(roi.id)) : []),
  ]);
  return csvLines(header, lines);
}
