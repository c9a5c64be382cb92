import { describe, expect, it } from "vitest";
import type { CurvePoint } from "./curveTypes";
import { fitLine, fitLineThroughOrigin } from "./linearFits";

// NIST Statistical Reference Datasets for linear least squares (StRD, Statistical Engineering
// Division, www.itl.nist.gov/div898/strd/lls/lls.shtml): the data of Norris.dat, NoInt1.dat and
// NoInt2.dat with their certified values (15 significant digits). NIST asks for agreement to at
// least 9 or 10 digits on these lower-difficulty sets; the tolerances below hold to about 12.
const points = (amounts: readonly number[], values: readonly number[]): CurvePoint[] =>
  amounts.map((amount, index) => ({ amount, value: values[index]! }));

/** Norris: calibration of ozone monitors; x is NIST's measurement, y the customer's. 36 observations. */
const NORRIS = points(
  [
    0.2, 337.4, 118.2, 884.6, 10.1, 226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4, 0.6, 775.5,
    666.9, 338.0, 447.5, 11.6, 556.0, 228.1, 995.8, 887.6, 120.2, 0.3, 0.3, 556.8, 339.1, 887.2,
    999.0, 779.0, 11.1, 118.3, 229.2, 669.1, 448.9, 0.5,
  ],
  [
    0.1, 338.8, 118.1, 888.0, 9.2, 228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3, 0.1, 778.1, 668.8,
    339.3, 448.9, 10.8, 557.7, 228.3, 998.0, 888.8, 119.6, 0.3, 0.6, 557.6, 339.3, 888.0, 998.5,
    778.9, 10.2, 117.6, 228.9, 668.4, 449.2, 0.2,
  ],
);

/** NoInt1: y = 130 … 140 against x = 60 … 70, fitted without intercept. */
const NO_INT_1 = points(
  [60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70],
  [130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140],
);

/** NoInt2: three points, fitted without intercept. */
const NO_INT_2 = points([4, 5, 6], [3, 4, 4]);

const expectRelative = (actual: number | null | undefined, certified: number, digits = 12) =>
  expect(Math.abs(actual! - certified) / Math.abs(certified)).toBeLessThan(10 ** -digits);

describe("fitLine against NIST StRD certified values", () => {
  it("Norris: intercept, slope, residual standard deviation and R²", () => {
    const outcome = fitLine(NORRIS);
    if (!outcome.ok || outcome.fit.parameters.model !== "linear") throw new Error("no line");
    expectRelative(outcome.fit.parameters.intercept, -0.262323073774029, 11);
    expectRelative(outcome.fit.parameters.slope, 1.00211681802045);
    expectRelative(outcome.fit.residualStandardError, 0.884796396144373);
    expectRelative(outcome.fit.rSquared, 0.999993745883712);
  });
});

describe("fitLineThroughOrigin against NIST StRD certified values", () => {
  it.each([
    ["NoInt1", NO_INT_1, 2.07438016528926, 3.56753034006338, 0.999365492298663],
    ["NoInt2", NO_INT_2, 0.727272727272727, 0.369274472937998, 0.993348115299335],
  ])(
    "%s: slope, residual standard deviation and (uncentred) R²",
    (_, data, slope, residualSd, rSquared) => {
      const outcome = fitLineThroughOrigin(data);
      if (!outcome.ok || outcome.fit.parameters.model !== "linear-through-origin")
        throw new Error("no line");
      expectRelative(outcome.fit.parameters.slope, slope);
      expectRelative(outcome.fit.residualStandardError, residualSd);
      expectRelative(outcome.fit.rSquared, rSquared);
    },
  );
});

describe("degenerate standards", () => {
  it.each([
    ["a line through one amount", () => fitLine(points([2, 2, 2], [1, 2, 3])), "too-few-amounts"],
    ["a line through equal values", () => fitLine(points([1, 2, 3], [5, 5, 5])), "flat-response"],
    [
      "a line through the origin with amounts of 0 only",
      () => fitLineThroughOrigin(points([0, 0], [1, 2])),
      "too-few-amounts",
    ],
    [
      "a line through the origin with values of 0 only",
      () => fitLineThroughOrigin(points([1, 2], [0, 0])),
      "flat-response",
    ],
    // Slopes that are 0 for the decimals typed (Python's fractions: 0.1 + 0.8 − 0.9 = 0 through the
    // origin, and the line's cross products cancel), computed as 7.9e-18 and 2.8e-18 in doubles:
    // reading amounts back through them gives 1e16-fold nonsense.
    [
      "a line whose slope is 0 up to rounding",
      () => fitLine(points([1, 2, 3, 4], [0.1, 0.7, 0.1, 0.3])),
      "flat-response",
    ],
    [
      "a line through the origin whose slope is 0 up to rounding",
      () => fitLineThroughOrigin(points([1, 2, 3], [0.1, 0.4, -0.3])),
      "flat-response",
    ],
  ] as const)("refuses %s", (_, fit, reason) => {
    expect(fit()).toEqual({ ok: false, reason });
  });

  it("fits two standards exactly, with R² 1 and no residual degree of freedom", () => {
    const outcome = fitLine(points([0, 10], [5, 25]));
    expect(outcome).toEqual({
      ok: true,
      fit: {
        parameters: { model: "linear", slope: 2, intercept: 5 },
        rSquared: 1,
        residualStandardError: null,
      },
    });
  });
});
