import { describe, expect, it } from "vitest";
import {
  apaComparison,
  formatDegreesOfFreedom,
  formatPValue,
  formatStatistic,
} from "./apaComparison";
import { signalRows } from "./experimentRow.fixture";
import { summarizeGroups } from "./groupSummary";
import {
  MTCARS_MPG_AUTOMATIC,
  MTCARS_MPG_MANUAL,
  SLEEP_GROUP_1,
  SLEEP_GROUP_2,
} from "./referenceData.fixture";

describe("formatPValue", () => {
  it.each([
    [0.07939, "= .079"],
    [0.001374, "= .001"],
    [0.001, "= .001"],
    [0.0009999, "< .001"],
    [1e-12, "< .001"],
    [0, "< .001"],
    [0.0495, "= .050"],
    [0.5, "= .500"],
    [0.9994, "= .999"],
    [0.9995, "> .999"],
    [1, "> .999"],
  ])("%d → p %s", (p, expected) => {
    expect(formatPValue(p)).toBe(expected);
  });
});

describe("formatDegreesOfFreedom", () => {
  it.each([
    [17.77647, "17.8"],
    [7.406, "7.4"],
    [9, "9.0"],
    [2.25, "2.3"],
  ])("%d → %s", (df, expected) => {
    expect(formatDegreesOfFreedom(df)).toBe(expected);
  });
});

describe("formatStatistic", () => {
  // The result format's four significant digits below 0.001, written out by hand in decimals.
  it.each([
    [128.523, "128.52"],
    [0.0012, "0"],
    [0.001, "0"],
    [0.00099996, "0.001"],
    [1.234e-5, "0.00001234"],
    [-4.5e-4, "-0.00045"],
    [7.071e-5, "0.00007071"],
    [1e-9, "0.000000001"],
    [0, "0"],
  ])("%d → %s", (value, expected) => {
    expect(formatStatistic(value)).toBe(expected);
  });
});

describe("apaComparison", () => {
  it.each([
    // R: t.test(mpg ~ am, data = mtcars) → t = -3.7671, df = 18.332, p-value = 0.001374;
    // sd(mpg) by am: 3.833966 (automatic), 6.166504 (manual).
    [
      "mtcars",
      ["automatic", MTCARS_MPG_AUTOMATIC],
      ["manual", MTCARS_MPG_MANUAL],
      "automatic (M = 17.15, SD = 3.83, n = 19) vs. manual (M = 24.39, SD = 6.17, n = 13): Welch's t(18.3) = -3.77, p = .001",
    ],
    // R: t.test(extra ~ group, data = sleep), the other way round: t = 1.8608, df = 17.776, p = 0.07939.
    [
      "sleep",
      ["drug 2", SLEEP_GROUP_2],
      ["drug 1", SLEEP_GROUP_1],
      "drug 2 (M = 2.33, SD = 2, n = 10) vs. drug 1 (M = 0.75, SD = 1.79, n = 10): Welch's t(17.8) = 1.86, p = .079",
    ],
  ] as const)(
    "writes the %s comparison with R's numbers",
    (_, [name, values], [referenceName, referenceValues], expected) => {
      const rows = [
        ...signalRows(referenceName, referenceValues, 1),
        ...signalRows(name, values, 100),
      ];
      const table = summarizeGroups(rows, [], "signal");
      expect(apaComparison(table.groups[1]!, table.groups[0]!)).toEqual({
        ok: true,
        text: expected,
      });
    },
  );

  it("writes small means, SDs and t in decimals, never in exponential form", () => {
    // Exact arithmetic on the binary values (fractions; mpmath's incomplete beta for p): means
    // 1.4e-4 and 1e-4, SDs 2e-5 and 1e-5, t = 3.0984, df = 2.941, p = 0.05479.
    const rows = [
      ...signalRows("R", [1.0e-4, 1.1e-4, 0.9e-4], 1),
      ...signalRows("G", [1.2e-4, 1.4e-4, 1.6e-4], 10),
    ];
    const table = summarizeGroups(rows, [], "signal");
    expect(apaComparison(table.groups[1]!, table.groups[0]!)).toEqual({
      ok: true,
      text: "G (M = 0.00014, SD = 0.00002, n = 3) vs. R (M = 0.0001, SD = 0.00001, n = 3): Welch's t(2.9) = 3.1, p = .055",
    });
  });

  it("writes p < .001 for clearly separated groups", () => {
    const rows = [
      ...signalRows("WT", [18, 20, 22, 17, 19], 1),
      ...signalRows("ASO-Cntrl", [110, 150, 128, 131, 99, 160, 120, 130], 10),
    ];
    const table = summarizeGroups(rows, [], "signal");
    const outcome = apaComparison(table.groups[1]!, table.groups[0]!);
    expect(outcome.ok && outcome.text).toMatch(
      /^ASO-Cntrl \(M = 128.5, SD = [\d.]+, n = 8\) vs\. WT \(M = 19.2, SD = [\d.]+, n = 5\): Welch's t\([\d.]+\) = [\d.]+, p < \.001$/,
    );
  });

  it.each([
    ["a group of one", [5], [1, 2], "single-value"],
    ["equal values in both groups", [4, 4], [2, 2], "no-variance"],
  ] as const)("gives no sentence for %s, but the reason", (_, values, referenceValues, reason) => {
    const table = summarizeGroups(
      [...signalRows("ref", referenceValues, 1), ...signalRows("G", values, 10)],
      [],
      "signal",
    );
    expect(apaComparison(table.groups[1]!, table.groups[0]!)).toEqual({ ok: false, reason });
    expect(apaComparison(table.groups[0]!, table.groups[0]!)).toEqual({
      ok: false,
      reason: "is-reference",
    });
  });
});
