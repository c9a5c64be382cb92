// Least-squares straight lines: with an intercept, and through the origin.
import type { CurveFit, CurvePoint } from "./curveTypes";

export type LinearRefusal = "too-few-amounts" | "flat-response";

export type LinearFitOutcome = { ok: true; fit: CurveFit } | { ok: false; reason: LinearRefusal };

function residualStandardError(
  residualSquares: number,
  n: number,
  parameterCount: number,
): number | null {
  return n > parameterCount ? Math.sqrt(residualSquares / (n - parameterCount)) : null;
}

/**
 * Whether a sum of products is 0 up to its rounding error, given the sum of their magnitudes. Each
 * product and its factors are rounded once (relative ε/2 each) and the running sum of n of them at
 * most n − 1 times, so the computed sum lies within about n ε of the magnitudes' sum of the exact
 * one; 8 n ε leaves room for the second-order terms and the rounding of the means. Within that the
 * sign of a slope is noise, and reading amounts back through it gives 1e16-fold nonsense.
 */
function zeroUpToRounding(sum: number, magnitudeSum: number, n: number): boolean {
  return Math.abs(sum) <= 8 * n * Number.EPSILON * magnitudeSum;
}

/** Sums about the means, which keeps the digits that raw sums of squares would cancel. */
export function fitLine(points: readonly CurvePoint[]): LinearFitOutcome {
  const n = points.length;
  let amountSum = 0;
  let valueSum = 0;
  for (const point of points) {
    amountSum += point.amount;
    valueSum += point.value;
  }
  const amountMean = amountSum / n;
  const valueMean = valueSum / n;
  let amountSquares = 0;
  let crossProducts = 0;
  let crossMagnitudes = 0;
  let valueSquares = 0;
  for (const point of points) {
    const dx = point.amount - amountMean;
    const dy = point.value - valueMean;
    amountSquares += dx * dx;
    crossProducts += dx * dy;
    crossMagnitudes += Math.abs(dx * dy);
    valueSquares += dy * dy;
  }
  if (!(amountSquares > 0)) return { ok: false, reason: "too-few-amounts" };
  const slope = crossProducts / amountSquares;
  // A level line cannot be read backwards into amounts.
  if (zeroUpToRounding(crossProducts, crossMagnitudes, n) || !(valueSquares > 0))
    return { ok: false, reason: "flat-response" };
  const intercept = valueMean - slope * amountMean;
  let residualSquares = 0;
  for (const point of points)
    residualSquares += (point.value - (slope * point.amount + intercept)) ** 2;
  return {
    ok: true,
    fit: {
      parameters: { model: "linear", slope, intercept },
      rSquared: 1 - residualSquares / valueSquares,
      residualStandardError: residualStandardError(residualSquares, n, 2),
    },
  };
}

export function fitLineThroughOrigin(points: readonly CurvePoint[]): LinearFitOutcome {
  let amountSquares = 0;
  let crossProducts = 0;
  let crossMagnitudes = 0;
  let valueSquares = 0;
  for (const point of points) {
    amountSquares += point.amount * point.amount;
    crossProducts += point.amount * point.value;
    crossMagnitudes += Math.abs(point.amount * point.value);
    valueSquares += point.value * point.value;
  }
  if (!(amountSquares > 0)) return { ok: false, reason: "too-few-amounts" };
  const slope = crossProducts / amountSquares;
  if (zeroUpToRounding(crossProducts, crossMagnitudes, points.length))
    return { ok: false, reason: "flat-response" };
  let residualSquares = 0;
  for (const point of points) residualSquares += (point.value - slope * point.amount) ** 2;
  return {
    ok: true,
    fit: {
      parameters: { model: "linear-through-origin", slope },
      rSquared: 1 - residualSquares / valueSquares,
      residualStandardError: residualStandardError(residualSquares, points.length, 1),
    },
  };
}
