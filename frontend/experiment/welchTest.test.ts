import { describe, expect, it } from "vitest";
import {
  MTCARS_MPG_AUTOMATIC,
  MTCARS_MPG_MANUAL,
  printedTolerance,
  SLEEP_GROUP_1,
  SLEEP_GROUP_2,
} from "./referenceData.fixture";
import { welchTest } from "./welchTest";

describe("welchTest against R's t.test (Welch Two Sample t-test)", () => {
  // sleep: `t.test(extra ~ group, data = sleep)` → t = -1.8608, df = 17.776, p-value = 0.07939.
  // mtcars: `t.test(mpg ~ am, data = mtcars)` → t = -3.7671, df = 18.332, p-value = 0.001374.
  // Both outputs are the ones R prints and that are reproduced throughout R teaching material.
  it.each([
    ["sleep, drug 1 vs. drug 2", SLEEP_GROUP_1, SLEEP_GROUP_2, "-1.8608", "17.776", "0.07939"],
    [
      "mtcars, automatic vs. manual",
      MTCARS_MPG_AUTOMATIC,
      MTCARS_MPG_MANUAL,
      "-3.7671",
      "18.332",
      "0.001374",
    ],
  ])("%s", (_, group, reference, t, df, p) => {
    const outcome = welchTest(group, reference);
    if (!outcome.ok) throw new Error(outcome.reason);
    expect(Math.abs(outcome.t - Number(t))).toBeLessThanOrEqual(printedTolerance(t));
    expect(Math.abs(outcome.degreesOfFreedom - Number(df))).toBeLessThanOrEqual(
      printedTolerance(df),
    );
    // p is printed with four significant digits: compare at that relative precision.
    expect(Math.abs(outcome.p - Number(p)) / Number(p)).toBeLessThan(5e-4);
  });

  it("is antisymmetric: swapping the groups flips the sign of t and keeps df and p", () => {
    const forward = welchTest(SLEEP_GROUP_1, SLEEP_GROUP_2);
    const backward = welchTest(SLEEP_GROUP_2, SLEEP_GROUP_1);
    if (!forward.ok || !backward.ok) throw new Error("refused");
    expect(backward.t).toBe(-forward.t);
    expect(backward.degreesOfFreedom).toBe(forward.degreesOfFreedom);
    expect(backward.p).toBe(forward.p);
  });
});

describe("welchTest edge cases", () => {
  it.each([
    ["an empty group", [], [1, 2], "no-values"],
    ["a group of one", [5], [1, 2], "single-value"],
    ["an empty reference", [1, 2], [], "reference-no-values"],
    ["a reference of one", [1, 2], [5], "reference-single-value"],
    ["two constant groups with different means", [4, 4, 4], [2, 2], "no-variance"],
    ["two constant groups with the same mean", [3, 3], [3, 3, 3], "no-variance"],
  ] as const)("%s gives no test but a reason", (_, group, reference, reason) => {
    expect(welchTest(group, reference)).toEqual({ ok: false, reason });
  });

  it("tests a constant group against a varying one with the varying group's n − 1 degrees of freedom", () => {
    // Only the reference contributes to the error: SE² = var([1, 2, 3]) / 3 = 1/3, df = 3 − 1.
    const outcome = welchTest([5, 5], [1, 2, 3]);
    if (!outcome.ok) throw new Error(outcome.reason);
    expect(outcome.t).toBeCloseTo(3 / Math.sqrt(1 / 3), 12);
    expect(outcome.degreesOfFreedom).toBeCloseTo(2, 12);
    // t(2) CDF in closed form: F(t) = 1/2 + t / (2 √(t² + 2)), so p = 1 − t / √(t² + 2).
    const t = outcome.t;
    expect(outcome.p).toBeCloseTo(1 - t / Math.sqrt(t * t + 2), 12);
  });

  // t and df of the exact binary values, from Python's fractions (mpmath for the square root, 40
  // digits), rounded to 15 digits.
  it.each([
    [
      "an offset of 1e12 with a spread of 0.1",
      [1e12 + 0.1, 1e12 + 0.2, 1e12 + 0.3, 1e12 + 0.25],
      [1e12 + 0.05, 1e12 + 0.12, 1e12 + 0.02],
      2.86945844616452,
      4.88465501956126,
    ],
    [
      "values around 1e200",
      [1e200, 2e200, 3e200],
      [1e199, 2e199, 4e199],
      3.02486977133735,
      2.09328254616931,
    ],
    [
      "values around 1e-200",
      [1e-200, 2e-200, 3e-200],
      [1e-201, 2e-201, 4e-201],
      3.02486977133735,
      2.09328254616931,
    ],
  ])("keeps t and df to rounding for %s", (_, group, reference, t, df) => {
    const outcome = welchTest(group, reference);
    if (!outcome.ok) throw new Error(outcome.reason);
    expect(Math.abs(outcome.t - t) / t).toBeLessThan(1e-13);
    expect(Math.abs(outcome.degreesOfFreedom - df) / df).toBeLessThan(1e-13);
  });

  it("reports a very small p for clearly separated groups, not 0 by cancellation", () => {
    const outcome = welchTest([1000, 1001, 1002, 1003], [1, 2, 3, 4]);
    if (!outcome.ok) throw new Error(outcome.reason);
    expect(outcome.p).toBeGreaterThan(0);
    expect(outcome.p).toBeLessThan(1e-9);
  });
});
