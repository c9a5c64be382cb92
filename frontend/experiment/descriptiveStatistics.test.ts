import { describe, expect, it } from "vitest";
import { describeValues } from "./descriptiveStatistics";
import {
  MTCARS_MPG_AUTOMATIC,
  MTCARS_MPG_MANUAL,
  printedTolerance,
  SLEEP_GROUP_1,
  SLEEP_GROUP_2,
} from "./referenceData.fixture";

function expectPrinted(actual: number | null, printed: string) {
  expect(actual).not.toBeNull();
  expect(Math.abs(actual! - Number(printed))).toBeLessThanOrEqual(printedTolerance(printed));
}

describe("describeValues against R's one-sample t.test intervals", () => {
  // Each row: data, then mean, SD and the 95 % interval as R prints them.
  // sleep: `t.test(sleep$extra[sleep$group == 1])` → mean 0.75, CI -0.5297804 2.0297804, and
  //   `sd(...)` → 1.78901; group 2 → mean 2.33, CI 0.8976775 3.7623225, sd 2.002249 (R's printed
  //   output, as reproduced in many course notes).
  // mtcars: `t.test(mtcars$mpg[mtcars$am == 0], mu = mean(mtcars$mpg))` → mean 17.14737,
  //   CI 15.29946 18.99528 (the interval does not depend on mu); `sd(mpg ~ am)` → 3.833966, 6.166504.
  it.each([
    ["sleep, drug 1", SLEEP_GROUP_1, "0.75", "1.78901", "-0.5297804", "2.0297804"],
    ["sleep, drug 2", SLEEP_GROUP_2, "2.33", "2.002249", "0.8976775", "3.7623225"],
    ["mtcars, automatic", MTCARS_MPG_AUTOMATIC, "17.14737", "3.833966", "15.29946", "18.99528"],
    ["mtcars, manual", MTCARS_MPG_MANUAL, "24.39231", "6.166504", null, null],
  ])("%s", (_, values, mean, sd, lower, upper) => {
    const statistics = describeValues(values);
    expect(statistics.n).toBe(values.length);
    expectPrinted(statistics.mean, mean);
    expectPrinted(statistics.sd, sd);
    if (lower) expectPrinted(statistics.ci95Lower, lower);
    if (upper) expectPrinted(statistics.ci95Upper, upper);
  });
});

describe("describeValues", () => {
  it("gives SEM, CV, minimum and maximum of a small exact sample", () => {
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, sum of squared deviations 32, so SD = √(32 / 7).
    const statistics = describeValues([2, 4, 4, 4, 5, 5, 7, 9]);
    const sd = Math.sqrt(32 / 7);
    expect(statistics).toMatchObject({ n: 8, mean: 5, min: 2, max: 9, unavailable: {} });
    expect(statistics.sd).toBeCloseTo(sd, 14);
    expect(statistics.sem).toBeCloseTo(sd / Math.sqrt(8), 14);
    expect(statistics.cvPercent).toBeCloseTo((100 * sd) / 5, 12);
  });

  it("keeps digits when all values share a large offset", () => {
    const statistics = describeValues([1e9 + 1, 1e9 + 2, 1e9 + 3]);
    expect(statistics.sd).toBe(1);
  });

  // Exact mean and SD of the binary values (Python's fractions, then mpmath's square root at 40
  // digits), rounded to 15 digits.
  it.each([
    ["around 1e200, whose squares overflow", [1e200, 2e200, 3e200], 2e200, 1e200],
    ["around 1e-200, whose squares vanish", [1e-200, 2e-200, 3e-200], 2e-200, 1e-200],
    ["spread over 1e200", [1e200, 1.5e200, 4e200], 2.16666666666667e200, 1.60727512683216e200],
  ])("keeps mean, SD and CV of values %s", (_, values, mean, sd) => {
    const statistics = describeValues(values);
    expect(Math.abs(statistics.mean! - mean) / mean).toBeLessThan(1e-14);
    expect(Math.abs(statistics.sd! - sd) / sd).toBeLessThan(1e-14);
    expect(Math.abs(statistics.cvPercent! - (100 * sd) / mean) / ((100 * sd) / mean)).toBeLessThan(
      1e-13,
    );
    for (const field of ["sem", "ci95Lower", "ci95Upper"] as const)
      expect(Number.isFinite(statistics[field]), field).toBe(true);
  });

  it.each([
    // 0.1 + 0.2 − 0.3 is 5.6e-17 in doubles (exactly 2.8e-17 for the binary values): a CV of 1.4e18 %.
    ["a mean that is 0 up to rounding", [0.1, 0.2, -0.3], "mean-zero"],
    ["a negative mean, whose |mean| would hide the sign", [-2, -4], "mean-negative"],
    ["a mean that is exactly 0", [-1, 1], "mean-zero"],
  ] as const)("gives no CV for %s", (_, values, reason) => {
    const statistics = describeValues(values);
    expect(statistics.cvPercent).toBeNull();
    expect(statistics.unavailable.cvPercent).toBe(reason);
    expect(statistics.sd).not.toBeNull();
  });

  it("gives the CV of a small positive mean that is well above rounding", () => {
    // 0.5, −0.4, 0.2: mean 0.1, SD √0.21 = 0.458258 (exact arithmetic on the decimals).
    expect(describeValues([0.5, -0.4, 0.2]).cvPercent).toBeCloseTo(458.257569495584, 9);
  });

  it("leaves out an SD beyond the largest double rather than writing Infinity", () => {
    const statistics = describeValues([-1.5e308, 1.5e308]);
    expect(statistics).toMatchObject({ mean: 0, sd: null, sem: null, ci95Upper: null });
    expect(statistics.unavailable).toMatchObject({ sd: "out-of-range", sem: "out-of-range" });
  });

  it.each([
    [
      "no values",
      [],
      { mean: null, sd: null, min: null },
      { mean: "no-values", sd: "no-values", ci95Upper: "no-values", max: "no-values" },
    ],
    [
      "one value",
      [7],
      { mean: 7, min: 7, max: 7, sd: null, sem: null, ci95Lower: null, cvPercent: null },
      {
        sd: "single-value",
        sem: "single-value",
        ci95Lower: "single-value",
        ci95Upper: "single-value",
        cvPercent: "single-value",
      },
    ],
    [
      "equal values",
      [3, 3, 3],
      { mean: 3, sd: 0, sem: 0, ci95Lower: 3, ci95Upper: 3, cvPercent: 0 },
      {},
    ],
    [
      "a mean of 0",
      [-1, 1],
      { mean: 0, sd: Math.SQRT2, cvPercent: null },
      { cvPercent: "mean-zero" },
    ],
  ] as const)(
    "%s: null where undefined, with the reason, never NaN",
    (_, values, expected, unavailable) => {
      const statistics = describeValues(values);
      expect(statistics).toMatchObject(expected);
      expect(statistics.unavailable).toEqual(expect.objectContaining(unavailable));
      for (const [field, value] of Object.entries(statistics)) {
        if (typeof value === "number") expect(Number.isFinite(value), field).toBe(true);
        if (value === null) expect(statistics.unavailable, field).toHaveProperty(field);
      }
    },
  );
});
