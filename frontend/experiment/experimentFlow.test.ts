// The whole path on a three-row blot: By row, rename, reference, then the group table, both CSV
// files and the APA sentence must tell the same story as the per-ROI results.
import { describe, expect, it } from "vitest";
import { formatNumber } from "./formatNumber";
import { apaComparison } from "./apaComparison";
import { readCsvRows } from "./csvRead.fixture";
import { experimentRow } from "./experimentRow.fixture";
import { groupByRow, renameGroup, type Grouping } from "./groups";
import { groupsCsvText } from "./groupsCsv";
import { summarizeGroups } from "./groupSummary";
import { roisCsvText } from "./roisCsv";
import type { ExperimentRoi } from "./types";

// Signals as the engine delivers them (32-bit floats), six animals per row.
const SIGNALS: Record<string, number[]> = {
  A: [19.4, 22.1, 17.8, 20.6, 16.3, 18.9],
  B: [131.2, 99.7, 150.4, 127.9, 118.3, 142.6],
  C: [61.5, 70.2, 55.8, 66.1, 73.4, 58.9],
};

function blot() {
  const rois: ExperimentRoi[] = [];
  const signals = new Map<number, number>();
  for (const [row, values] of Object.entries(SIGNALS)) {
    values.forEach((value, column) => {
      const id = rois.length + 1;
      rois.push({ id, label: `${row}${column + 1}`, type: "sample" });
      signals.set(id, Math.fround(value));
    });
  }
  return { rois, signals };
}

function renamed(
  grouping: Grouping<ExperimentRoi>,
  renames: [string, string][],
): Grouping<ExperimentRoi> {
  let current = grouping;
  for (const [from, to] of renames) {
    const outcome = renameGroup(current, from, to);
    if (!outcome.ok) throw new Error(outcome.reason);
    current = outcome.grouping;
  }
  return current;
}

describe("a grouped three-row blot", () => {
  const { rois, signals } = blot();
  const grouping = renamed(groupByRow(rois).grouping, [
    ["A", "WT"],
    ["B", "ASO-Cntrl"],
    ["C", "ASO-Fp"],
  ]);
  const rows = grouping.rois.map((roi) => experimentRow(roi, { corrected: signals.get(roi.id)! }));
  const table = summarizeGroups(rows, grouping.order, "signal", "WT");
  const groupsCsv = readCsvRows(groupsCsvText(table));
  const roisCsv = readCsvRows(roisCsvText(rows, "grayscale"));

  it("keeps the row order under the new names, with WT as reference", () => {
    expect(table.groups.map((group) => group.name)).toEqual(["WT", "ASO-Cntrl", "ASO-Fp"]);
    expect(groupsCsv.map((line) => [line.Group, line.Reference])).toEqual([
      ["WT", "WT"],
      ["ASO-Cntrl", "WT"],
      ["ASO-Fp", "WT"],
    ]);
  });

  it("agrees with the per-ROI rows: members, n, mean, minimum and maximum", () => {
    for (const line of groupsCsv) {
      const members = roisCsv.filter((roi) => roi.Group === line.Group);
      const values = members.map((roi) => signals.get(Number(roi.ROI))!);
      expect(members.map((roi) => roi.Signal)).toEqual(values.map(formatNumber));
      expect(line.N).toBe(String(values.length));
      expect(line.Mean).toBe(
        formatNumber(values.reduce((sum, value) => sum + value, 0) / values.length),
      );
      expect(line.Min).toBe(formatNumber(Math.min(...values)));
      expect(line.Max).toBe(formatNumber(Math.max(...values)));
    }
  });

  it("writes the same M, SD, n, t and df in the APA sentence as in the groups file", () => {
    const [wt, control] = [table.groups[0]!, table.groups[1]!];
    const outcome = apaComparison(control, wt);
    if (!outcome.ok) throw new Error(outcome.reason);
    const [controlLine, wtLine] = [groupsCsv[1]!, groupsCsv[0]!];
    expect(outcome.text).toBe(
      `ASO-Cntrl (M = ${controlLine.Mean}, SD = ${controlLine.SD}, n = ${controlLine.N}) ` +
        `vs. WT (M = ${wtLine.Mean}, SD = ${wtLine.SD}, n = ${wtLine.N}): ` +
        `Welch's t(${control.comparison.degreesOfFreedom!.toFixed(1)}) = ${controlLine.t}, p < .001`,
    );
    expect(Number(controlLine.FoldChange)).toBeCloseTo(
      Number(controlLine.Mean) / Number(wtLine.Mean),
      1,
    );
  });
});
