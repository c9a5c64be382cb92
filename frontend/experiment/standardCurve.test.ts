import { describe, expect, it } from "vitest";
import type { CurveModel, LogisticParameters } from "./curveTypes";
import { experimentRow } from "./experimentRow.fixture";
import { logisticValue } from "./fourParameterLogistic";
import {
  collectStandards,
  curveAmount,
  curveValue,
  fitStandardCurve,
  interpolateSamples,
  type StandardCurve,
  type StandardPoint,
} from "./standardCurve";

const standards = (pairs: readonly (readonly [number, number])[]): StandardPoint[] =>
  pairs.map(([amount, value], index) => ({ id: index + 1, amount, value }));

function fitted(points: readonly StandardPoint[], model: CurveModel): StandardCurve {
  const outcome = fitStandardCurve(points, model);
  if (!outcome.ok) throw new Error(outcome.reason);
  return outcome.curve;
}

const rising: LogisticParameters = {
  model: "four-parameter-logistic",
  bottom: 5,
  top: 105,
  ec50: 3,
  hillSlope: 1.5,
};
const logisticSeries = (amounts: readonly number[]) =>
  standards(amounts.map((amount) => [amount, logisticValue(rising, amount)]));

describe("collectStandards", () => {
  it("keeps standards with an amount and a value, and names the others", () => {
    const rows = [
      experimentRow({ id: 1, type: "standard", amount: 0 }, { corrected: 2, od: 0.1 }),
      experimentRow({ id: 2, type: "standard" }, { corrected: 9 }),
      experimentRow({ id: 3, type: "standard", amount: Number.NaN }),
      experimentRow({ id: 4, type: "standard", amount: 5 }, { corrected: 50 }),
      experimentRow({ id: 5, amount: 7 }, { corrected: 70 }),
    ];
    expect(collectStandards(rows, "signal")).toEqual({
      points: [
        { id: 1, amount: 0, value: 2 },
        { id: 4, amount: 5, value: 50 },
      ],
      withoutAmount: [2, 3],
      withoutValue: [],
    });
    expect(collectStandards(rows, "od")).toMatchObject({
      points: [{ id: 1, amount: 0, value: 0.1 }],
      withoutValue: [4],
    });
  });
});

describe("how many standards each model needs", () => {
  const one = standards([[2, 20]]);
  const two = standards([
    [0, 1],
    [4, 41],
  ]);
  const many = logisticSeries([0, 1, 2, 4, 8, 16]);

  it.each([
    ["linear", [], { reason: "too-few-standards", needed: 2, have: 0 }],
    ["linear", one, { reason: "too-few-standards", needed: 2, have: 1 }],
    ["linear-through-origin", [], { reason: "too-few-standards", needed: 1, have: 0 }],
    [
      "linear-through-origin",
      standards([
        [0, 1],
        [0, 2],
      ]),
      { reason: "too-few-amounts", needed: 1, have: 0 },
    ],
    [
      "linear",
      standards([
        [3, 1],
        [3, 2],
        [3, 4],
      ]),
      { reason: "too-few-amounts", needed: 2, have: 1 },
    ],
    ["four-parameter-logistic", two, { reason: "too-few-standards", needed: 5, have: 2 }],
    [
      "four-parameter-logistic",
      logisticSeries([1, 2, 4, 8]),
      { reason: "too-few-standards", needed: 5, have: 4 },
    ],
    [
      "four-parameter-logistic",
      logisticSeries([1, 1, 2, 2, 4, 4]),
      { reason: "too-few-amounts", needed: 4, have: 3 },
    ],
  ] as const)("%s refuses %j with a reason and no numbers", (model, points, refusal) => {
    expect(fitStandardCurve(points, model)).toEqual({ ok: false, ...refusal });
  });

  it.each([
    ["linear-through-origin", one],
    ["linear", two],
    ["linear", many],
    ["linear-through-origin", many],
    ["four-parameter-logistic", many],
  ] as const)("%s fits %j standards", (model, points) => {
    const curve = fitted(points, model);
    expect(curve.model).toBe(model);
    expect(curve.points).toHaveLength(points.length);
    expect(Number.isFinite(curve.rSquared)).toBe(true);
  });

  it("names the ROIs with a negative amount and fits nothing", () => {
    expect(
      fitStandardCurve(
        standards([
          [1, 10],
          [-2, 5],
          [3, 30],
          [-0.5, 1],
        ]),
        "linear",
      ),
    ).toEqual({
      ok: false,
      reason: "negative-amount",
      ids: [2, 4],
    });
  });

  it("refuses standards that all measured the same value", () => {
    for (const model of ["linear", "four-parameter-logistic"] as const) {
      expect(
        fitStandardCurve(
          standards([
            [0, 7],
            [1, 7],
            [2, 7],
            [3, 7],
            [4, 7],
          ]),
          model,
        ),
      ).toEqual({ ok: false, reason: "flat-response" });
    }
  });

  it("uses a blank standard (amount 0) in every model", () => {
    expect(
      fitted(
        standards([
          [0, 3],
          [2, 7],
          [4, 11],
        ]),
        "linear",
      ).parameters,
    ).toEqual({ model: "linear", slope: 2, intercept: 3 });
    // Through the origin the blank adds its value to the residuals but nothing to the slope: Σxy / Σx² = 58 / 20.
    expect(
      fitted(
        standards([
          [0, 3],
          [2, 7],
          [4, 11],
        ]),
        "linear-through-origin",
      ).parameters,
    ).toEqual({ model: "linear-through-origin", slope: 58 / 20 });
    // On the logistic's log-amount axis a blank lies infinitely far out: it does not extend the range.
    expect(
      fitted(logisticSeries([0, 0.5, 1, 3, 9, 27]), "four-parameter-logistic").amountRange,
    ).toEqual({ min: 0.5, max: 27 });
    expect(fitted(logisticSeries([0, 0.5, 1, 3, 9, 27]), "linear").amountRange).toEqual({
      min: 0,
      max: 27,
    });
  });
});

describe("reading amounts back", () => {
  it.each([
    [
      "linear",
      standards([
        [0, 3],
        [2, 7],
        [4, 11],
      ]),
    ],
    [
      "linear-through-origin",
      standards([
        [1, 2],
        [2, 4],
        [4, 8],
      ]),
    ],
    ["four-parameter-logistic", logisticSeries([0, 0.5, 1, 3, 9, 27])],
  ] as const)("%s: the amount of a value is the inverse of the curve", (model, points) => {
    const curve = fitted(points, model);
    for (const amount of [0.25, 1.5, 3]) {
      expect(curveAmount(curve.parameters, curveValue(curve.parameters, amount))).toBeCloseTo(
        amount,
        6,
      );
    }
  });

  it("flags samples outside the standards' amounts and says why an amount is missing", () => {
    const curve = fitted(
      standards([
        [1, 12],
        [2, 14],
        [4, 18],
      ]),
      "linear",
    ); // value = 2 × amount + 10
    const rows = [
      experimentRow({ id: 1 }, { corrected: 16, od: 1 }),
      experimentRow({ id: 2 }, { corrected: 11 }),
      experimentRow({ id: 3 }, { corrected: 30 }),
      experimentRow({ id: 4, type: "standard", amount: 1 }, { corrected: 12 }),
      experimentRow({ id: 5 }, { corrected: 12 }),
    ];
    expect(interpolateSamples(rows, "signal", curve)).toEqual([
      { id: 1, value: 16, amount: expect.closeTo(3, 12), position: "within" },
      { id: 2, value: 11, amount: expect.closeTo(0.5, 12), position: "below" },
      { id: 3, value: 30, amount: expect.closeTo(10, 12), position: "above" },
      { id: 5, value: 12, amount: expect.closeTo(1, 12), position: "within" },
    ]);
    expect(interpolateSamples(rows, "od", curve).map((sample) => sample.unavailable)).toEqual([
      undefined,
      "no-value",
      "no-value",
      "no-value",
    ]);
  });

  it("gives no amount for a value beyond a logistic asymptote", () => {
    const curve = fitted(logisticSeries([0, 0.5, 1, 3, 9, 27]), "four-parameter-logistic");
    const rows = [
      experimentRow({ id: 1 }, { corrected: 500 }),
      experimentRow({ id: 2 }, { corrected: 1 }),
    ];
    expect(interpolateSamples(rows, "signal", curve)).toEqual([
      { id: 1, value: 500, amount: null, position: null, unavailable: "outside-curve" },
      { id: 2, value: 1, amount: null, position: null, unavailable: "outside-curve" },
    ]);
  });

  it("flags a logistic amount below the smallest standard above 0 as extrapolated, blank or not", () => {
    const curve = fitted(logisticSeries([0, 0.5, 1, 3, 9, 27]), "four-parameter-logistic");
    const rows = [
      experimentRow({ id: 1 }, { corrected: logisticValue(rising, 0.25) }),
      experimentRow({ id: 2 }, { corrected: logisticValue(rising, 2) }),
    ];
    expect(interpolateSamples(rows, "signal", curve).map((sample) => sample.position)).toEqual([
      "below",
      "within",
    ]);
  });
});

describe("logistic fits that give no amounts", () => {
  it("gives no curve for a fit that does not converge: standards of pure noise", () => {
    // Uniform pseudo-random values, no dose–response: the fit runs off towards a step or a plane.
    const noise = [104.9, 102, 105.2, 105.8, 107.5, 107.3, 106.9, 104.5];
    const points = standards(
      noise.map((value, index) => [[0, 0.5, 1, 2, 4, 8, 16, 32][index]!, value]),
    );
    expect(fitStandardCurve(points, "four-parameter-logistic")).toEqual({
      ok: false,
      reason: "no-fit",
    });
  });

  it("shows a curve whose EC50 lies beyond the standards, but reads no amounts from it", () => {
    // Standards up to 16 on a curve whose midpoint is at 100: only its lower flank is measured.
    const lowerFlank: LogisticParameters = { ...rising, ec50: 100, hillSlope: 1 };
    const points = standards(
      [0, 0.5, 1, 2, 4, 8, 16].map((amount) => [amount, logisticValue(lowerFlank, amount)]),
    );
    const curve = fitted(points, "four-parameter-logistic");
    expect(curve.amountsWithheld).toBe("ec50-outside-standards");
    const rows = [
      experimentRow({ id: 1 }, { corrected: logisticValue(lowerFlank, 4) }),
      experimentRow({ id: 2 }, { od: 0.5 }),
    ];
    expect(interpolateSamples(rows, "signal", curve)).toEqual([
      {
        id: 1,
        value: logisticValue(lowerFlank, 4),
        amount: null,
        position: null,
        unavailable: "ec50-outside-standards",
      },
      { id: 2, value: 40, amount: null, position: null, unavailable: "ec50-outside-standards" },
    ]);
  });
});
