// The four-parameter logistic curve: its value, its inverse, and its least-squares fit through
// ml-levenberg-marquardt with an analytic Jacobian.
//
// The fit runs on values scaled to 0…1 and on the logarithm of the EC50: the solver damps every
// parameter alike, which only works when they are of one size, and a logarithm keeps the EC50
// positive without bounds. Starting values come from the data alone, as a self-starter does: the
// asymptotes a little beyond the lowest and highest value, and slope and EC50 from a straight line
// through the logit of the values against the log of the amounts.
//
// The solver's only test of its own is an absolute residual that knows nothing of the data's
// scale, so it runs in rounds of a few iterations, and after each round the Gauss–Newton step from
// where it stands, δ = (JᵀJ)⁻¹ Jᵀ r, says whether it has come to rest at a minimum. Either test
// below suffices:
//   - the step would move no parameter by more than 1e-8 of its size (parameters are of order one
//     in these units): the fit is settled to eight digits, which is how exact data converge;
//   - the relative offset of Bates and Watts (1981), √((δᵀJᵀr / p) / ((‖r‖² − δᵀJᵀr) / (n − p))),
//     is at most 1e-5: what is left to gain is a negligible share of the residual noise. On noisy
//     data rounding can keep the step itself from shrinking below 1e-8 while this measure, which
//     weighs the step by what it would gain, still falls.
// A fit that meets neither by the last round, or that the solver cannot move any more (its steps
// no longer lower the residuals, as when the curve runs off towards a step or a plane), or whose
// JᵀJ is singular (a parameter the standards do not determine), has not converged.
import { levenbergMarquardt } from "ml-levenberg-marquardt";
import type { CurveFit, CurvePoint, LogisticParameters } from "./curveTypes";
import { fitLine } from "./linearFits";
import { solveSymmetric } from "./symmetricSolve";

/** Internal parameter order: [hill slope, bottom, top, ln EC50], values scaled to 0…1. */
type Scaled = [number, number, number, number];

/** How far beyond the measured values the starting asymptotes lie, as a share of their range. */
const ASYMPTOTE_MARGIN = 0.05;
const MAX_ITERATIONS = 500;
const ITERATIONS_PER_ROUND = 10;
const STEP_TOLERANCE = 1e-8;
const OFFSET_TOLERANCE = 1e-5;

/** A logistic fit, and whether the solver came to rest at a minimum. */
export interface LogisticFit extends CurveFit {
  parameters: LogisticParameters;
  converged: boolean;
  iterations: number;
}

/**
 * The logistic share s = 1 / (1 + (ec50 / x)^h) = 1 / (1 + e^z), z = h (ln ec50 − ln x), with its
 * derivative weight s (1 − s). At x = 0 the share is the limit (0 for a rising curve, 1 for a falling
 * one), and there the derivatives vanish: written out they would be 0 × ∞.
 */
function logisticShare(amount: number, hillSlope: number, logEc50: number) {
  const logDistance = logEc50 - Math.log(amount);
  const z =
    amount === 0
      ? hillSlope > 0
        ? Infinity
        : hillSlope < 0
          ? -Infinity
          : 0
      : hillSlope * logDistance;
  const share = 1 / (1 + Math.exp(z));
  return { share, weight: share * (1 - share), logDistance };
}

function scaledModel([hillSlope, bottom, top, logEc50]: number[]) {
  return (amount: number) =>
    bottom! + (top! - bottom!) * logisticShare(amount, hillSlope!, logEc50!).share;
}

function scaledJacobian([hillSlope, bottom, top, logEc50]: number[]) {
  return (amount: number) => {
    const { share, weight, logDistance } = logisticShare(amount, hillSlope!, logEc50!);
    if (weight === 0) return [0, 1 - share, share, 0];
    const span = top! - bottom!;
    return [-span * weight * logDistance, 1 - share, share, -span * weight * hillSlope!];
  };
}

export function logisticValue(parameters: LogisticParameters, amount: number): number {
  const { share } = logisticShare(amount, parameters.hillSlope, Math.log(parameters.ec50));
  return parameters.bottom + (parameters.top - parameters.bottom) * share;
}

/** The amount at which the curve reaches a value; null unless the value lies strictly between the asymptotes. */
export function logisticAmount(parameters: LogisticParameters, value: number): number | null {
  const share = (value - parameters.bottom) / (parameters.top - parameters.bottom);
  if (!(share > 0 && share < 1) || parameters.hillSlope === 0) return null;
  const amount = parameters.ec50 * (1 / share - 1) ** (-1 / parameters.hillSlope);
  return Number.isFinite(amount) ? amount : null;
}

function startingValues(points: readonly CurvePoint[], low: number, high: number): Scaled {
  const bottom = -ASYMPTOTE_MARGIN;
  const top = 1 + ASYMPTOTE_MARGIN;
  // ln((top − y) / (y − bottom)) = h (ln ec50 − ln x): a line in ln x with slope −h.
  const logitPoints = points
    .filter((point) => point.amount > 0)
    .map((point) => {
      const y = (point.value - low) / (high - low);
      return { amount: Math.log(point.amount), value: Math.log((top - y) / (y - bottom)) };
    });
  const line = fitLine(logitPoints);
  if (line.ok && line.fit.parameters.model === "linear") {
    const { slope, intercept } = line.fit.parameters;
    return [-slope, bottom, top, -intercept / slope];
  }
  // Too few positive amounts for the line: a unit slope in the direction of the data, centred on the amounts.
  const rising = fitLine(points);
  const direction =
    rising.ok && rising.fit.parameters.model === "linear" && rising.fit.parameters.slope < 0
      ? -1
      : 1;
  const positive = points
    .filter((point) => point.amount > 0)
    .map((point) => Math.log(point.amount));
  const centre =
    positive.length > 0 ? positive.reduce((sum, value) => sum + value, 0) / positive.length : 0;
  return [direction, bottom, top, centre];
}

/** The Gauss–Newton step from a point, the decrease of ‖r‖² it predicts, and ‖r‖²; null when JᵀJ is singular. */
function gaussNewtonStep(data: { x: number[]; y: number[] }, parameters: number[]) {
  const model = scaledModel(parameters);
  const jacobian = scaledJacobian(parameters);
  const size = parameters.length;
  const normal = Array.from({ length: size }, () => new Array<number>(size).fill(0));
  const gradient = new Array<number>(size).fill(0);
  let residualSquares = 0;
  data.x.forEach((amount, index) => {
    const row = jacobian(amount);
    const residual = data.y[index]! - model(amount);
    residualSquares += residual * residual;
    for (let i = 0; i < size; i += 1) {
      gradient[i]! += row[i]! * residual;
      for (let j = 0; j < size; j += 1) normal[i]![j]! += row[i]! * row[j]!;
    }
  });
  const step = solveSymmetric(normal, gradient);
  if (step === null) return null;
  const predictedDecrease = step.reduce((sum, change, index) => sum + change * gradient[index]!, 0);
  return { step, predictedDecrease, residualSquares };
}

function hasConverged(data: { x: number[]; y: number[] }, parameters: number[]): boolean {
  const solved = gaussNewtonStep(data, parameters);
  if (solved === null) return false;
  const { step, predictedDecrease, residualSquares } = solved;
  const settled = step.every(
    (change, index) =>
      Math.abs(change) <= STEP_TOLERANCE * Math.max(1, Math.abs(parameters[index]!)),
  );
  const count = parameters.length;
  const freedom = Math.max(1, data.x.length - count);
  const relativeOffset = Math.sqrt(
    predictedDecrease / count / (Math.max(0, residualSquares - predictedDecrease) / freedom),
  );
  return settled || relativeOffset <= OFFSET_TOLERANCE;
}

/**
 * Fits the curve to standards with amounts of 0 or more and values that are not all equal; returns
 * null when the solver ends on numbers that are not finite.
 */
export function fitLogistic(points: readonly CurvePoint[]): LogisticFit | null {
  const values = points.map((point) => point.value);
  const low = Math.min(...values);
  const high = Math.max(...values);
  const range = high - low;
  const data = {
    x: points.map((point) => point.amount),
    y: values.map((value) => (value - low) / range),
  };
  let scaled: number[] = startingValues(points, low, high);
  let iterations = 0;
  let converged = false;
  let stuck = false;
  while (!converged && !stuck && iterations < MAX_ITERATIONS) {
    const result = levenbergMarquardt(data, scaledModel, {
      initialValues: scaled,
      jacobianFunction: scaledJacobian,
      maxIterations: ITERATIONS_PER_ROUND,
      // Never stop on the library's absolute residual: hasConverged decides.
      errorTolerance: 0,
    });
    stuck = result.parameterValues.every((value, index) => value === scaled[index]);
    scaled = result.parameterValues;
    iterations += result.iterations;
    if (!scaled.every(Number.isFinite)) return null;
    converged = hasConverged(data, scaled);
  }
  const [hillSlope, scaledBottom, scaledTop, logEc50] = scaled as Scaled;
  let parameters: LogisticParameters = {
    model: "four-parameter-logistic",
    bottom: low + scaledBottom * range,
    top: low + scaledTop * range,
    ec50: Math.exp(logEc50),
    hillSlope,
  };
  // The same curve with the asymptotes exchanged and the slope negated: keep bottom below top.
  if (parameters.bottom > parameters.top) {
    parameters = {
      ...parameters,
      bottom: parameters.top,
      top: parameters.bottom,
      hillSlope: -hillSlope,
    };
  }
  if (
    ![parameters.bottom, parameters.top, parameters.ec50, parameters.hillSlope].every(
      Number.isFinite,
    )
  )
    return null;
  if (!(parameters.ec50 > 0)) return null;

  let residualSquares = 0;
  let totalSquares = 0;
  const mean = values.reduce((sum, value) => sum + value, 0) / values.length;
  for (const point of points) {
    residualSquares += (point.value - logisticValue(parameters, point.amount)) ** 2;
    totalSquares += (point.value - mean) ** 2;
  }
  if (!Number.isFinite(residualSquares)) return null;
  return {
    parameters,
    rSquared: 1 - residualSquares / totalSquares,
    residualStandardError:
      points.length > 4 ? Math.sqrt(residualSquares / (points.length - 4)) : null,
    converged,
    iterations,
  };
}
