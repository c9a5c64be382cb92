// Everything the experiment sections and exports show, computed from the rows on screen, the ROI
// list with its groups and the user's choices: the group summary, the standard curve and the
// samples' amounts read from it.
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import { apaComparison } from "./apaComparison";
import type { CurveModel } from "./curveTypes";
import { summarizeGroups, type GroupSummaryTable } from "./groupSummary";
import { availableQuantities, type MeasuredQuantity } from "./measuredQuantity";
import {
  collectStandards,
  interpolateSamples,
  type CollectedStandards,
  type SampleAmount,
  type StandardCurveOutcome,
} from "./standardCurve";
import type { ExperimentRow } from "./types";
import { experimentRows } from "./experimentRows";
import type { StandardCurveFitter } from "./standardCurveFitter";

/** What the user chose in the experiment sections; kept by the results area. */
export interface ExperimentChoices {
  quantity: MeasuredQuantity;
  /** The reference group by name; null or a name that no longer exists means the first group. */
  reference: string | null;
  model: CurveModel;
  /** The unit typed beside the amounts, e.g. "ng"; empty for none. */
  unit: string;
}

export const INITIAL_CHOICES: ExperimentChoices = {
  quantity: "signal",
  reference: null,
  model: "linear",
  unit: "",
};

export interface ExperimentAnalysis {
  rows: ExperimentRow[];
  /** The chosen quantity, or Signal when the choice is not offered in this mode (OD outside OD mode). */
  quantity: MeasuredQuantity;
  summary: GroupSummaryTable;
  standards: CollectedStandards;
  /** The fit, or why there is none; null while no ROI is a standard. */
  curve: StandardCurveOutcome | null;
  /** Every sample's amount read from the curve; absent without a curve. */
  sampleAmounts?: SampleAmount[];
}

export function analyseExperiment(
  results: readonly RoiResult[],
  rois: readonly Roi[],
  groupOrder: readonly string[],
  quantMode: QuantMode,
  choices: ExperimentChoices,
  fitCurve: StandardCurveFitter,
): ExperimentAnalysis {
  const rows = experimentRows(results, rois);
  const quantity = comparedQuantity(quantMode, choices);
  const summary = summarizeGroups(rows, groupOrder, quantity, choices.reference ?? undefined);
  const standards = collectStandards(rows, quantity);
  const hasStandards = rows.some((row) => row.roi.type === "standard");
  const curve = hasStandards ? fitCurve(standards.points, choices.model) : null;
  const sampleAmounts = curve?.ok ? interpolateSamples(rows, quantity, curve.curve) : undefined;
  return { rows, quantity, summary, standards, curve, ...(sampleAmounts ? { sampleAmounts } : {}) };
}

/**
 * The APA-style comparison of every group with the reference, one sentence per line, in the order
 * of the groups; groups that cannot be tested are left out. Null when no group can be compared.
 */
export function comparisonText(summary: GroupSummaryTable): string | null {
  const reference = summary.groups.find((group) => group.name === summary.reference);
  if (!reference) return null;
  const sentences = summary.groups.flatMap((group) => {
    if (group === reference) return [];
    const outcome = apaComparison(group, reference);
    return outcome.ok ? [outcome.text] : [];
  });
  return sentences.length > 0 ? sentences.join("\n") : null;
}

/** The chosen quantity, or the signal when the mode does not measure it. */
export function comparedQuantity(
  quantMode: QuantMode,
  choices: ExperimentChoices,
): MeasuredQuantity {
  return availableQuantities(quantMode).includes(choices.quantity) ? choices.quantity : "signal";
}
