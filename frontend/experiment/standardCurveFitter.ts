// The standard-curve fit, kept for as long as its inputs stay the same. The results area is drawn
// on every step of an ROI drag; moving a sample does not change the standards, so the fit (a 4PL
// takes tens of milliseconds) is made again only when a standard's amount or value, or the model,
// changes.
import type { CurveModel } from "./curveTypes";
import { fitStandardCurve, type StandardCurveOutcome, type StandardPoint } from "./standardCurve";

export type StandardCurveFitter = (
  points: readonly StandardPoint[],
  model: CurveModel,
) => StandardCurveOutcome;

/** A fitter that remembers its last inputs and answer. */
export function createStandardCurveFitter(fit = fitStandardCurve): StandardCurveFitter {
  let last: { key: string; outcome: StandardCurveOutcome } | undefined;
  return (points, model) => {
    const key = JSON.stringify([
      model,
      points.map((point) => [point.id, point.amount, point.value]),
    ]);
    if (last?.key !== key) last = { key, outcome: fit(points, model) };
    return last.outcome;
  };
}
