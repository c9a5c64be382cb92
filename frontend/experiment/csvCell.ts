// One text cell of any CSV file the window writes (labels, group names, file names, reasons).
//
// A spreadsheet opening the file runs a cell that starts with "=", "+", "-", "@", a tab or a
// carriage return as a formula: a label such as =HYPERLINK(...) would act when the table is
// opened. Such a cell gets a leading apostrophe, which spreadsheets show as text. Numbers are
// written without this rule, so a negative number in a numeric column stays a number.
//
// Then the cell is quoted when it holds a comma, a quote or a line break: written bare it would
// shift every later field of its line. quorvel-batch writes its cells by the same rule; both are
// tested on testdata/csv-cells.json.

const FORMULA_START = /^[=+\-@\t\r]/;

export function csvTextCell(text: string): string {
  const neutral = FORMULA_START.test(text) ? `'${text}` : text;
  return /[",\r\n]/.test(neutral) ? `"${neutral.replaceAll('"', '""')}"` : neutral;
}
