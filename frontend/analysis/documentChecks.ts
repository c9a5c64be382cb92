// The checks a parsed analysis document must pass before anything of it is used: every number
// finite, the schema (quorvel-analysis.schema.json, compiled ahead of time), and what a schema cannot
// say (ids used once, result rows naming ROIs of the file). The writer runs the same checks on what
// it is about to write, so a saved file always opens.
import type { AnalysisDocument } from "./analysisDocument";
import { refuse, type Refusal } from "./analysisRefusal";
import { validate } from "./schemaValidator.generated.js";

export type DocumentRefusal = Refusal<"invalidStructure" | "absurdValues">;

// Schema keywords that bound a value rather than give its form: failing one of them means an absurd
// value (a negative radius, too many ROIs), failing any other a malformed file.
const RANGE_KEYWORDS: ReadonlySet<string> = new Set([
  "minimum",
  "maximum",
  "exclusiveMinimum",
  "exclusiveMaximum",
  "minItems",
  "maxItems",
  "minLength",
  "maxLength",
]);

/**
 * More values (numbers, strings, lists and objects, each counted) than any analysis file holds: at
 * most 65 536 ROIs, result rows and group summaries of a few dozen values each. Past this the
 * checks below would cost seconds and gigabytes (6 million numbers: 16 s, 3.3 GB) before refusing.
 */
export const MAX_DOCUMENT_VALUES = 4_000_000;

/** Null when the document may be used; it is then an AnalysisDocument. */
export function documentRefusal(document: unknown): DocumentRefusal | null {
  const counted = countedValues(document);
  if (counted.tooMany) return refuse("absurdValues", `/: more than ${MAX_DOCUMENT_VALUES} values`);
  const notFinite = counted.anyNonFinite ? nonFiniteNumberPath(document) : null;
  if (notFinite !== null)
    return refuse("absurdValues", `${notFinite}: a number too large to represent`);
  if (!validate(document)) {
    const error = validate.errors?.[0];
    const where = error?.instancePath || "/";
    const detail = `${where}: ${error?.message ?? "does not match the schema"}`;
    return refuse(
      error && RANGE_KEYWORDS.has(error.keyword) ? "absurdValues" : "invalidStructure",
      detail,
    );
  }
  return valueRefusal(document as AnalysisDocument);
}

/**
 * Counts the values up to the limit, and sees whether any number is not finite; cheap, since it
 * keeps no paths. Iterative, so that deeply nested input cannot exhaust the stack.
 */
function countedValues(root: unknown): { tooMany: boolean; anyNonFinite: boolean } {
  const pending: unknown[] = [root];
  let count = 1;
  let anyNonFinite = false;
  while (pending.length > 0) {
    const value = pending.pop();
    if (typeof value === "number") anyNonFinite ||= !Number.isFinite(value);
    else if (typeof value === "object" && value !== null) {
      const children = Array.isArray(value) ? (value as unknown[]) : Object.values(value);
      // Counted before they are taken on: a list of millions is refused at once.
      count += children.length;
      if (count > MAX_DOCUMENT_VALUES) return { tooMany: true, anyNonFinite };
      for (const child of children) pending.push(child);
    }
  }
  return { tooMany: false, anyNonFinite };
}

/**
 * Where a number that is not finite sits (a JSON number such as 1e400 reads as Infinity), or null.
 * Iterative, so that deeply nested input cannot exhaust the stack.
 */
function nonFiniteNumberPath(root: unknown): string | null {
  const pending: [unknown, string][] = [[root, ""]];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const [value, path] = next;
    if (typeof value === "number" && !Number.isFinite(value)) return path || "/";
    if (typeof value === "object" && value !== null) {
      for (const [key, child] of Object.entries(value)) pending.push([child, `${path}/${key}`]);
    }
  }
  return null;
}

function valueRefusal(document: AnalysisDocument): DocumentRefusal | null {
  const roiIds = new Set<number>();
  for (const [index, roi] of document.rois.entries()) {
    if (roiIds.has(roi.id))
      return refuse("absurdValues", `/rois/${index}: id ${roi.id} is used twice`);
    roiIds.add(roi.id);
  }
  const rowIds = new Set<number>();
  for (const [index, row] of document.results.rows.entries()) {
    if (!roiIds.has(row.id))
      return refuse("absurdValues", `/results/rows/${index}: no ROI has id ${row.id}`);
    if (rowIds.has(row.id))
      return refuse("absurdValues", `/results/rows/${index}: id ${row.id} is used twice`);
    rowIds.add(row.id);
  }
  const names = new Set<string>();
  for (const [index, name] of document.groups.entries()) {
    if (names.has(name))
      return refuse(
        "absurdValues",
        `/groups/${index}: group ${JSON.stringify(name)} is listed twice`,
      );
    names.add(name);
  }
  return null;
}
