// Welch's two-sample t test: unequal variances, Welch–Satterthwaite degrees of freedom, two-sided p.
import { framedMoments, momentFrame } from "./sampleMoments";
import { twoSidedPValue } from "./tDistribution";
import type { UnavailableReason } from "./types";

export type WelchOutcome =
  | { ok: true; t: number; degreesOfFreedom: number; p: number }
  | { ok: false; reason: UnavailableReason };

/** Compares a group with a reference; t is positive when the group's mean is the larger. */
export function welchTest(group: readonly number[], reference: readonly number[]): WelchOutcome {
  // One frame for both groups: the means are compared relative to a shared shift, so an offset
  // common to both (values around 1e12) cancels exactly before their difference is taken. t and df
  // do not depend on the frame's scale.
  const frame = momentFrame([...group, ...reference]);
  const a = framedMoments(group, frame);
  const b = framedMoments(reference, frame);
  if (a.n === 0) return { ok: false, reason: "no-values" };
  if (a.n === 1) return { ok: false, reason: "single-value" };
  if (b.n === 0) return { ok: false, reason: "reference-no-values" };
  if (b.n === 1) return { ok: false, reason: "reference-single-value" };
  const shareA = a.variance / a.n;
  const shareB = b.variance / b.n;
  const squaredError = shareA + shareB;
  const t = (a.mean - b.mean) / Math.sqrt(squaredError);
  const degreesOfFreedom = squaredError ** 2 / (shareA ** 2 / (a.n - 1) + shareB ** 2 / (b.n - 1));
  // Both groups constant: the error is 0 and t is ±∞ or 0/0, neither of which a test can report.
  if (squaredError === 0 || !Number.isFinite(t) || !Number.isFinite(degreesOfFreedom)) {
    return { ok: false, reason: "no-variance" };
  }
  return { ok: true, t, degreesOfFreedom, p: twoSidedPValue(t, degreesOfFreedom) };
}
