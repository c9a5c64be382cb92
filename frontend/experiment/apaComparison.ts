// The comparison of one group with the reference in the style of a results sentence, e.g.
// "ASO-Cntrl (M = 128.52, SD = 20.14, n = 8) vs. WT (M = 19.21, SD = 2.73, n = 5): Welch's t(7.4) = 15.02, p < .001".
// Means, SDs and t follow the result number format, but in plain decimals where that format would
// switch to exponential form (below 0.001): a sentence meant for a manuscript carries no "e-5".
// df has one decimal and p three, without the leading zero a probability never needs.
import { formatNumber } from "./formatNumber";
import type { GroupSummary } from "./groupSummary";
import type { UnavailableReason } from "./types";

export type ApaOutcome = { ok: true; text: string } | { ok: false; reason: UnavailableReason };

/** toFixed rounds the exact binary value, an exact half away from zero, like the result format. */
export function formatDegreesOfFreedom(degreesOfFreedom: number): string {
  return degreesOfFreedom.toFixed(1);
}

/** "< .001" below 0.001; "> .999" when three decimals would round up to 1; otherwise "= .079". */
export function formatPValue(p: number): string {
  if (p < 0.001) return "< .001";
  const fixed = p.toFixed(3);
  if (fixed === "1.000") return "> .999";
  return `= ${fixed.replace(/^0/, "")}`;
}

/** The result format's text, with its exponential form (4 significant digits) written out in decimals. */
export function formatStatistic(value: number): string {
  const text = formatNumber(value);
  const exponential = /^(-?)(\d)\.(\d*)e-(\d+)$/.exec(text);
  if (!exponential) return text;
  const [, sign, lead, rest, exponent] = exponential;
  const digits = `${lead}${rest}`.replace(/0+$/, "");
  return `${sign}0.${"0".repeat(Number(exponent) - 1)}${digits}`;
}

function describeGroup(group: GroupSummary): string {
  const { mean, sd, n } = group.statistics;
  return `${group.name} (M = ${formatStatistic(mean!)}, SD = ${formatStatistic(sd!)}, n = ${n})`;
}

/** The sentence for a group against the reference, or why there is none (no test could be made). */
export function apaComparison(group: GroupSummary, reference: GroupSummary): ApaOutcome {
  const { t, degreesOfFreedom, p, unavailable } = group.comparison;
  if (t === null || degreesOfFreedom === null || p === null)
    return { ok: false, reason: unavailable.t ?? "no-values" };
  return {
    ok: true,
    text:
      `${describeGroup(group)} vs. ${describeGroup(reference)}: ` +
      `Welch's t(${formatDegreesOfFreedom(degreesOfFreedom)}) = ${formatStatistic(t)}, p ${formatPValue(p)}`,
  };
}
