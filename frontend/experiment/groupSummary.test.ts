import { describe, expect, it } from "vitest";
import { experimentRow, numbersIn, signalRows } from "./experimentRow.fixture";
import { summarizeGroups, type GroupSummaryTable } from "./groupSummary";
import { printedTolerance, SLEEP_GROUP_1, SLEEP_GROUP_2 } from "./referenceData.fixture";

const byName = (table: GroupSummaryTable, name: string) => {
  const group = table.groups.find((candidate) => candidate.name === name);
  if (!group) throw new Error(`no group ${name}`);
  return group;
};

function expectNoNaN(table: GroupSummaryTable) {
  for (const [path, value] of numbersIn(table)) expect(Number.isFinite(value), path).toBe(true);
}

describe("summarizeGroups", () => {
  it("compares each group with the reference: R's sleep Welch test, through result rows", () => {
    const rows = [
      ...signalRows("drug 2", SLEEP_GROUP_2, 1),
      ...signalRows("drug 1", SLEEP_GROUP_1, 11),
    ];
    const table = summarizeGroups(rows, [], "signal", "drug 2");
    expect(table.reference).toBe("drug 2");
    expect(table.groups.map((group) => group.name)).toEqual(["drug 2", "drug 1"]);
    const { comparison } = byName(table, "drug 1");
    // R: t.test(extra ~ group, data = sleep) → t = -1.8608, df = 17.776, p-value = 0.07939.
    expect(Math.abs(comparison.t! + 1.8608)).toBeLessThanOrEqual(printedTolerance("-1.8608"));
    expect(Math.abs(comparison.degreesOfFreedom! - 17.776)).toBeLessThanOrEqual(
      printedTolerance("17.776"),
    );
    expect(Math.abs(comparison.p! - 0.07939) / 0.07939).toBeLessThan(5e-4);
    expect(comparison.foldChange).toBeCloseTo(0.75 / 2.33, 14);
    expect(byName(table, "drug 2").comparison).toEqual({
      foldChange: null,
      t: null,
      degreesOfFreedom: null,
      p: null,
      unavailable: {
        foldChange: "is-reference",
        t: "is-reference",
        degreesOfFreedom: "is-reference",
        p: "is-reference",
      },
    });
  });

  it.each([
    ["no name", undefined, "A"],
    ["a name that no longer exists", "renamed away", "A"],
    ["an existing name", "B", "B"],
  ])("takes the first group as reference when given %s", (_, reference, expected) => {
    const rows = [...signalRows("A", [1, 2], 1), ...signalRows("B", [3, 4], 3)];
    expect(summarizeGroups(rows, ["A", "B"], "signal", reference).reference).toBe(expected);
  });

  it.each([
    ["signal", [10, 30], []],
    ["ctcf", [100, 300], []],
    ["od", [0.5], [2]],
  ] as const)("reads the %s of each member", (quantity, values, withoutValue) => {
    const rows = [
      experimentRow({ id: 1, group: "G" }, { corrected: 10, ctcf: 100, od: 0.5 }),
      experimentRow({ id: 2, group: "G" }, { corrected: 30, ctcf: 300 }),
    ];
    const [group] = summarizeGroups(rows, [], quantity).groups;
    expect(group!.members.map((member) => member.value)).toEqual(values);
    expect(group!.withoutValue).toEqual(withoutValue);
    expect(group!.statistics.n).toBe(values.length);
  });

  it("counts saturated members, includes grouped standards and leaves ungrouped ROIs out", () => {
    const rows = [
      experimentRow({ id: 1, group: "G" }, { saturated: true }),
      experimentRow({ id: 2, group: "G", type: "standard" }, { saturated: true }),
      experimentRow({ id: 3, group: "G" }),
      experimentRow({ id: 4 }, { saturated: true }),
    ];
    const [group] = summarizeGroups(rows, [], "signal").groups;
    expect(group!.members.map((member) => [member.id, member.saturated])).toEqual([
      [1, true],
      [2, true],
      [3, false],
    ]);
    expect(group!.saturatedCount).toBe(2);
  });

  it("handles an empty group, a group of one and groups of equal values without NaN", () => {
    const rows = [
      ...signalRows("ref", [5, 5, 5], 1),
      ...signalRows("one", [9], 4),
      ...signalRows("flat", [7, 7], 5),
    ];
    const table = summarizeGroups(rows, ["ref", "empty", "one", "flat"], "signal");
    expectNoNaN(table);

    const empty = byName(table, "empty");
    expect(empty.statistics).toMatchObject({ n: 0, mean: null, sd: null });
    expect(empty.comparison.unavailable).toEqual({
      foldChange: "no-values",
      t: "no-values",
      degreesOfFreedom: "no-values",
      p: "no-values",
    });

    const one = byName(table, "one");
    expect(one.statistics).toMatchObject({ n: 1, mean: 9, sd: null });
    expect(one.comparison).toMatchObject({
      foldChange: 9 / 5,
      t: null,
      p: null,
      unavailable: { t: "single-value", p: "single-value" },
    });

    const flat = byName(table, "flat");
    expect(flat.statistics).toMatchObject({ n: 2, mean: 7, sd: 0, cvPercent: 0 });
    expect(flat.comparison).toMatchObject({
      foldChange: 7 / 5,
      p: null,
      unavailable: { t: "no-variance", p: "no-variance" },
    });
  });

  it("says why when the reference cannot be compared with", () => {
    const rows = [...signalRows("ref", [0], 1), ...signalRows("G", [1, 2], 2)];
    const { comparison } = byName(summarizeGroups(rows, [], "signal"), "G");
    expect(comparison.unavailable).toEqual({
      foldChange: "reference-mean-zero",
      t: "reference-single-value",
      degreesOfFreedom: "reference-single-value",
      p: "reference-single-value",
    });
  });

  it.each([
    // The reference mean is 9.3e-18 for the exact binary values and 1.9e-17 as summed in doubles
    // (fractions): the ratio 1.08e17 would be rounding noise.
    ["0 up to rounding", [0.1, 0.2, -0.3], "reference-mean-zero"],
    ["negative", [-2, -4], "reference-mean-negative"],
  ] as const)(
    "gives no fold change against a reference mean that is %s",
    (_, reference, reason) => {
      const rows = [...signalRows("ref", reference, 1), ...signalRows("G", [1, 2], 10)];
      const { comparison } = byName(summarizeGroups(rows, [], "signal"), "G");
      expect(comparison.foldChange).toBeNull();
      expect(comparison.unavailable.foldChange).toBe(reason);
      expect(comparison.t).not.toBeNull();
    },
  );

  it("gives the fold change against a small positive reference mean", () => {
    const rows = [...signalRows("ref", [1e-10, 3e-10], 1), ...signalRows("G", [4e-10, 6e-10], 10)];
    expect(byName(summarizeGroups(rows, [], "signal"), "G").comparison.foldChange).toBeCloseTo(
      2.5,
      12,
    );
  });

  it("gives an empty table without groups", () => {
    expect(summarizeGroups([experimentRow({ id: 1 })], [], "signal")).toEqual({
      quantity: "signal",
      reference: null,
      groups: [],
    });
  });
});
