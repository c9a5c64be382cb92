// The standard curve of a blot: standards with amounts, one of three models fitted to them, and the
// amount of every sample read back from the curve.
//
// Minimum numbers of standards, counted after standards without an amount or a value are set aside:
//   linear                   2 standards at 2 different amounts (two points fix a line)
//   linear through origin    1 standard with an amount other than 0
//   four-parameter logistic  5 standards at 4 different amounts: four parameters need four amounts,
//                            and the fifth standard leaves one degree of freedom, without which the
//                            curve would pass through every point and R² would say nothing.
// Amounts of 0 are valid (a blank standard) for every model. A negative amount cannot be a quantity
// of protein and is most likely a typing slip, so it stops the fit and names the ROIs to correct
// rather than bending the curve.
//
// The logistic curve lives on the logarithm of the amount, where a blank lies infinitely far to the
// left: it pins the lower asymptote but says nothing of where the curve starts to rise, so for this
// model the trusted range starts at the smallest standard above 0. A logistic fit that did not
// converge gives no curve at all; one whose EC50 lies outside the standards' range is shown, but
// gives no amounts: its standards cover only one flank of the curve, and the other is a guess.
import type { CurveFit, CurveModel, CurveParameters, CurvePoint } from "./curveTypes";
import { fitLogistic, logisticAmount, logisticValue } from "./fourParameterLogistic";
import { fitLine, fitLineThroughOrigin } from "./linearFits";
import { measuredValue, type MeasuredQuantity } from "./measuredQuantity";
import type { ExperimentRow } from "./types";

export interface StandardPoint extends CurvePoint {
  id: number;
}

export interface CollectedStandards {
  /** Standards with a finite amount and a value of the quantity, in ROI list order. */
  points: StandardPoint[];
  /** Standards whose amount is not entered (or not a number). */
  withoutAmount: number[];
  /** Standards without a value of the quantity (OD absent). */
  withoutValue: number[];
}

export function collectStandards(
  rows: readonly ExperimentRow[],
  quantity: MeasuredQuantity,
): CollectedStandards {
  const collected: CollectedStandards = { points: [], withoutAmount: [], withoutValue: [] };
  for (const { roi, result } of rows) {
    if (roi.type !== "standard") continue;
    const value = measuredValue(result, quantity);
    if (roi.amount === undefined || !Number.isFinite(roi.amount))
      collected.withoutAmount.push(roi.id);
    else if (value === undefined) collected.withoutValue.push(roi.id);
    else collected.points.push({ id: roi.id, amount: roi.amount, value });
  }
  return collected;
}

export interface StandardsNeeded {
  standards: number;
  /** Different amounts; for the line through the origin, different amounts other than 0. */
  amounts: number;
}

export const STANDARDS_NEEDED: Readonly<Record<CurveModel, StandardsNeeded>> = {
  linear: { standards: 2, amounts: 2 },
  "linear-through-origin": { standards: 1, amounts: 1 },
  "four-parameter-logistic": { standards: 5, amounts: 4 },
};

export type CurveRefusal =
  | { reason: "too-few-standards"; needed: number; have: number }
  | { reason: "too-few-amounts"; needed: number; have: number }
  | { reason: "negative-amount"; ids: number[] }
  /** All standards measured the same value, or the best line is level: no amount can be read back. */
  | { reason: "flat-response" }
  /** The logistic fit ended without a usable curve, or did not converge. */
  | { reason: "no-fit" };

export interface StandardCurve extends CurveFit {
  model: CurveModel;
  points: StandardPoint[];
  /**
   * The lowest and highest standard amount: interpolation is trusted between them. For the logistic
   * model the lowest is the smallest amount above 0 (blanks do not extend the range).
   */
  amountRange: { min: number; max: number };
  /** Why no amounts are read from this curve, when none are. */
  amountsWithheld?: "ec50-outside-standards";
}

export type StandardCurveOutcome =
  { ok: true; curve: StandardCurve } | ({ ok: false } & CurveRefusal);

function differentAmounts(points: readonly CurvePoint[], model: CurveModel): number {
  const amounts = points.map((point) => point.amount);
  return new Set(
    model === "linear-through-origin" ? amounts.filter((amount) => amount !== 0) : amounts,
  ).size;
}

function fitModel(points: readonly CurvePoint[], model: CurveModel): CurveFit | CurveRefusal {
  if (model === "four-parameter-logistic") {
    if (new Set(points.map((point) => point.value)).size < 2) return { reason: "flat-response" };
    const fit = fitLogistic(points);
    return fit?.converged ? fit : { reason: "no-fit" };
  }
  const outcome = model === "linear" ? fitLine(points) : fitLineThroughOrigin(points);
  if (outcome.ok) return outcome.fit;
  return outcome.reason === "flat-response"
    ? { reason: "flat-response" }
    : {
        reason: "too-few-amounts",
        needed: STANDARDS_NEEDED[model].amounts,
        have: differentAmounts(points, model),
      };
}

export function fitStandardCurve(
  points: readonly StandardPoint[],
  model: CurveModel,
): StandardCurveOutcome {
  const negative = points.filter((point) => point.amount < 0).map((point) => point.id);
  if (negative.length > 0) return { ok: false, reason: "negative-amount", ids: negative };
  const needed = STANDARDS_NEEDED[model];
  if (points.length < needed.standards) {
    return {
      ok: false,
      reason: "too-few-standards",
      needed: needed.standards,
      have: points.length,
    };
  }
  const amounts = differentAmounts(points, model);
  if (amounts < needed.amounts)
    return { ok: false, reason: "too-few-amounts", needed: needed.amounts, have: amounts };

  const fit = fitModel(points, model);
  if ("reason" in fit) return { ok: false, ...fit };
  const amountRange = trustedRange(points, model);
  const curve: StandardCurve = {
    parameters: fit.parameters,
    rSquared: fit.rSquared,
    residualStandardError: fit.residualStandardError,
    model,
    points: [...points],
    amountRange,
  };
  if (
    fit.parameters.model === "four-parameter-logistic" &&
    !(fit.parameters.ec50 >= amountRange.min && fit.parameters.ec50 <= amountRange.max)
  )
    curve.amountsWithheld = "ec50-outside-standards";
  return { ok: true, curve };
}

function trustedRange(points: readonly CurvePoint[], model: CurveModel) {
  const amounts = points.map((point) => point.amount);
  const lower =
    model === "four-parameter-logistic" ? amounts.filter((amount) => amount > 0) : amounts;
  return { min: Math.min(...lower), max: Math.max(...amounts) };
}

/** The curve's value at an amount, for drawing it. */
export function curveValue(parameters: CurveParameters, amount: number): number {
  switch (parameters.model) {
    case "linear":
      return parameters.slope * amount + parameters.intercept;
    case "linear-through-origin":
      return parameters.slope * amount;
    case "four-parameter-logistic":
      return logisticValue(parameters, amount);
  }
}

function inverse(parameters: CurveParameters, value: number): number | null {
  switch (parameters.model) {
    case "linear":
      return (value - parameters.intercept) / parameters.slope;
    case "linear-through-origin":
      return value / parameters.slope;
    case "four-parameter-logistic":
      return logisticAmount(parameters, value);
  }
}

/** The amount at which the curve reaches a value (the fit's inverse); null where it never does. */
export function curveAmount(parameters: CurveParameters, value: number): number | null {
  const amount = inverse(parameters, value);
  return amount !== null && Number.isFinite(amount) ? amount : null;
}

export type RangePosition = "within" | "below" | "above";

export interface SampleAmount {
  id: number;
  /** The sample's value of the quantity; null when it has none. */
  value: number | null;
  amount: number | null;
  /** Where the amount lies against the standards' amounts; null without an amount. */
  position: RangePosition | null;
  /**
   * Why the amount is null: no value, a value the curve never reaches (beyond a 4PL asymptote), or a
   * curve that reads no amounts (see StandardCurve.amountsWithheld).
   */
  unavailable?: "no-value" | "outside-curve" | "ec50-outside-standards";
}

/** The interpolated amount of every sample ROI, in ROI list order. */
export function interpolateSamples(
  rows: readonly ExperimentRow[],
  quantity: MeasuredQuantity,
  curve: StandardCurve,
): SampleAmount[] {
  return rows
    .filter((row) => row.roi.type === "sample")
    .map(({ roi, result }) => {
      const value = measuredValue(result, quantity);
      if (value === undefined)
        return { id: roi.id, value: null, amount: null, position: null, unavailable: "no-value" };
      if (curve.amountsWithheld)
        return {
          id: roi.id,
          value,
          amount: null,
          position: null,
          unavailable: curve.amountsWithheld,
        };
      const amount = curveAmount(curve.parameters, value);
      if (amount === null)
        return { id: roi.id, value, amount: null, position: null, unavailable: "outside-curve" };
      const { min, max } = curve.amountRange;
      return {
        id: roi.id,
        value,
        amount,
        position: amount < min ? "below" : amount > max ? "above" : "within",
      };
    });
}
