// The group table: descriptive statistics of every group and its comparison with a reference group.
import { describeValues, type DescriptiveStatistics } from "./descriptiveStatistics";
import { listGroups } from "./groups";
import { measuredValue, type MeasuredQuantity } from "./measuredQuantity";
import { sampleMoments } from "./sampleMoments";
import type { ExperimentRow, UnavailableReason } from "./types";
import { welchTest } from "./welchTest";

/** One ROI of a group that has a value of the chosen quantity. */
export interface GroupMember {
  id: number;
  value: number;
  saturated: boolean;
}

export type ComparisonField = "foldChange" | "t" | "degreesOfFreedom" | "p";

/** A group against the reference: fold change of the means and Welch's t test. */
export interface Comparison extends Record<ComparisonField, number | null> {
  /** One entry for every field that is null. */
  unavailable: Partial<Record<ComparisonField, UnavailableReason>>;
}

export interface GroupSummary {
  name: string;
  /** Members with a value, in ROI list order; they are what the statistics describe. */
  members: GroupMember[];
  /** Members without a value of this quantity (OD is absent for a mean of 0 or below). */
  withoutValue: number[];
  statistics: DescriptiveStatistics;
  /** Members whose result carries the saturation warning, among those with a value. */
  saturatedCount: number;
  comparison: Comparison;
}

export interface GroupSummaryTable {
  quantity: MeasuredQuantity;
  /** The reference group actually used; null only when there is no group at all. */
  reference: string | null;
  groups: GroupSummary[];
}

const COMPARISON_FIELDS = ["foldChange", "t", "degreesOfFreedom", "p"] as const;

const emptyComparison = (): Comparison => ({
  foldChange: null,
  t: null,
  degreesOfFreedom: null,
  p: null,
  unavailable: {},
});

function unavailableComparison(reason: UnavailableReason): Comparison {
  const comparison = emptyComparison();
  for (const field of COMPARISON_FIELDS) comparison.unavailable[field] = reason;
  return comparison;
}

/** The group's mean over the reference's, where the reference mean is clearly positive. */
function foldChange(
  group: readonly number[],
  reference: readonly number[],
): number | UnavailableReason {
  const groupMoments = sampleMoments(group);
  const referenceMoments = sampleMoments(reference);
  if (groupMoments.n === 0) return "no-values";
  if (referenceMoments.n === 0) return "reference-no-values";
  // A reference mean that is 0 up to rounding gives ratios of 1e17 and more from its rounding
  // error alone; a negative one would turn an increase into a decrease.
  if (referenceMoments.sign === 0) return "reference-mean-zero";
  if (referenceMoments.sign === -1) return "reference-mean-negative";
  const ratio = groupMoments.mean / referenceMoments.mean;
  return Number.isFinite(ratio) ? ratio : "out-of-range";
}

function compare(group: readonly number[], reference: readonly number[]): Comparison {
  const comparison = emptyComparison();
  const fold = foldChange(group, reference);
  if (typeof fold === "number") comparison.foldChange = fold;
  else comparison.unavailable.foldChange = fold;

  const test = welchTest(group, reference);
  if (test.ok) {
    comparison.t = test.t;
    comparison.degreesOfFreedom = test.degreesOfFreedom;
    comparison.p = test.p;
  } else {
    for (const field of ["t", "degreesOfFreedom", "p"] as const)
      comparison.unavailable[field] = test.reason;
  }
  return comparison;
}

/**
 * Summarises every group of the rows in display order (see groups.ts), including groups listed in
 * `groupOrder` that have no member. The reference is the named group, or the first group when the
 * name is missing or no longer exists (after a rename, say).
 */
export function summarizeGroups(
  rows: readonly ExperimentRow[],
  groupOrder: readonly string[],
  quantity: MeasuredQuantity,
  reference?: string,
): GroupSummaryTable {
  const names = listGroups({ order: groupOrder, rois: rows.map((row) => row.roi) });
  const effectiveReference =
    reference !== undefined && names.includes(reference) ? reference : (names[0] ?? null);

  const collected = names.map((name) => {
    const members: GroupMember[] = [];
    const withoutValue: number[] = [];
    for (const { roi, result } of rows) {
      if (roi.group !== name) continue;
      const value = measuredValue(result, quantity);
      if (value === undefined) withoutValue.push(roi.id);
      else members.push({ id: roi.id, value, saturated: result.saturated });
    }
    return { name, members, withoutValue, values: members.map((member) => member.value) };
  });
  const referenceValues =
    collected.find((group) => group.name === effectiveReference)?.values ?? [];

  const groups = collected.map(({ name, members, withoutValue, values }) => ({
    name,
    members,
    withoutValue,
    statistics: describeValues(values),
    saturatedCount: members.filter((member) => member.saturated).length,
    comparison:
      name === effectiveReference
        ? unavailableComparison("is-reference")
        : compare(values, referenceValues),
  }));
  return { quantity, reference: effectiveReference, groups };
}
