// The descriptive statistics of one group's values, in 64-bit floating point (see sampleMoments.ts
// for how the sums keep their digits).
import { sampleMoments } from "./sampleMoments";
import { tQuantile } from "./tDistribution";
import type { UnavailableReason } from "./types";

export type DescriptiveField =
  "mean" | "sd" | "sem" | "ci95Lower" | "ci95Upper" | "cvPercent" | "min" | "max";

export interface DescriptiveStatistics extends Record<DescriptiveField, number | null> {
  n: number;
  /** One entry for every field that is null. */
  unavailable: Partial<Record<DescriptiveField, UnavailableReason>>;
}

const SPREAD_FIELDS = ["sd", "sem", "ci95Lower", "ci95Upper", "cvPercent"] as const;
const ALL_FIELDS = ["mean", "min", "max", ...SPREAD_FIELDS] as const;

/** Two-sided 95 % interval of the mean: mean ± t(0.975, n − 1) × SEM. */
const CI_UPPER_PROBABILITY = 0.975;

export function describeValues(values: readonly number[]): DescriptiveStatistics {
  const { n, mean, sd, sign } = sampleMoments(values);
  const statistics: DescriptiveStatistics = {
    n,
    mean: null,
    sd: null,
    sem: null,
    ci95Lower: null,
    ci95Upper: null,
    cvPercent: null,
    min: null,
    max: null,
    unavailable: {},
  };
  if (n === 0) {
    for (const field of ALL_FIELDS) statistics.unavailable[field] = "no-values";
    return statistics;
  }
  statistics.mean = mean;
  statistics.min = Math.min(...values);
  statistics.max = Math.max(...values);
  if (n === 1) {
    for (const field of SPREAD_FIELDS) statistics.unavailable[field] = "single-value";
    return statistics;
  }
  const sem = sd / Math.sqrt(n);
  const margin = tQuantile(CI_UPPER_PROBABILITY, n - 1) * sem;
  statistics.sd = sd;
  statistics.sem = sem;
  statistics.ci95Lower = mean - margin;
  statistics.ci95Upper = mean + margin;
  // A CV relates the spread to a positive level. For a mean that is 0 up to rounding the ratio is
  // noise (1e18 % and more), and for a negative mean (a CTCF below background) it has no meaning.
  if (sign === 1) statistics.cvPercent = 100 * (sd / mean);
  else statistics.unavailable.cvPercent = sign === 0 ? "mean-zero" : "mean-negative";
  // Values near the largest double can spread beyond it; such a field is left out, not infinite.
  for (const field of SPREAD_FIELDS) {
    const value = statistics[field];
    if (value !== null && !Number.isFinite(value)) {
      statistics[field] = null;
      statistics.unavailable[field] = "out-of-range";
    }
  }
  return statistics;
}
