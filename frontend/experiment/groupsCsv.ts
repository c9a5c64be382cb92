// "quorvel-groups.csv": one line per group with every summary column and the comparison with the reference.
import { csvTextCell } from "./csvCell";
import { csvLines, numberField } from "./csvFields";
import type { GroupSummaryTable } from "./groupSummary";
import { QUANTITY_HEADER } from "./measuredQuantity";

export const GROUPS_CSV_FILE_NAME = "quorvel-groups.csv";

const HEADER = [
  "Group",
  "Quantity",
  "N",
  "Mean",
  "SD",
  "SEM",
  "CI95Lower",
  "CI95Upper",
  "CV%",
  "Min",
  "Max",
  "Saturated",
  "Reference",
  "FoldChange",
  "t",
  "df",
  "p",
] as const;

/**
 * Below this a p value is written as a bound. The t distribution's tail reaches the end of the
 * double range (about 1e-308, with fewer digits below) for clearly separated groups and then
 * rounds to 0, which would claim certainty; nothing this small differs in meaning anyway.
 */
export const SMALLEST_WRITTEN_P = 1e-300;

/**
 * p keeps four significant digits: the two decimals of the result format would write every p below
 * 0.005 as 0, which is the range the column exists for. Exponential form (1.234e-7) below 1e-6 reads
 * as a number in R and pandas. A p below 1e-300 is written "< 1e-300", never "0".
 */
export function pValueField(p: number | null): string {
  if (p === null) return "";
  if (p < SMALLEST_WRITTEN_P) return `< ${SMALLEST_WRITTEN_P}`;
  return String(Number(p.toPrecision(4)));
}

/** Empty fields stand for values that do not exist (see the reasons in the group summary). */
export function groupsCsvText(table: GroupSummaryTable): string {
  const quantity = QUANTITY_HEADER[table.quantity];
  const lines = table.groups.map(({ name, statistics: s, saturatedCount, comparison: c }) => [
    csvTextCell(name),
    quantity,
    String(s.n),
    numberField(s.mean),
    numberField(s.sd),
    numberField(s.sem),
    numberField(s.ci95Lower),
    numberField(s.ci95Upper),
    numberField(s.cvPercent),
    numberField(s.min),
    numberField(s.max),
    String(saturatedCount),
    csvTextCell(table.reference ?? ""),
    numberField(c.foldChange),
    numberField(c.t),
    numberField(c.degreesOfFreedom),
    pValueField(c.p),
  ]);
  return csvLines(HEADER, lines);
}
