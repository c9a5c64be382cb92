// Builds result rows for tests: every measurement defaults to a distinct, recognisable value.
import type { RoiResult } from "../engine-facade/types";

export function resultRow(fields: Partial<RoiResult> & Pick<RoiResult, "id">): RoiResult {
  return {
    type: "sample",
    mean: 180,
    integratedDensity: 56520,
    background: 220,
    corrected: 40,
    relativePercent: 100,
    saturated: false,
    saturatedPercent: 0,
    rawIntDen: 56520,
    ctcf: 12560,
    ...fields,
  };
}
