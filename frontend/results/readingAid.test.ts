import { describe, expect, it } from "vitest";
import type { RoiResult } from "../engine-facade/types";
import { labelMapOf } from "../experiment/labelMap";
import { topSampleNames } from "./readingAid";
import { resultRow } from "../experiment/resultRow.fixture";

const row = (id: number, corrected: number, type: RoiResult["type"] = "sample") =>
  resultRow({ id, corrected, type });

describe("topSampleNames", () => {
  it.each([
    [
      "the three strongest, highest first",
      [row(1, 5), row(2, 50), row(3, 20), row(4, 30)],
      ["#2", "#4", "#3"],
    ],
    [
      "equal signals keep table order",
      [row(4, 10), row(2, 30), row(9, 30), row(1, 30)],
      ["#2", "#9", "#1"],
    ],
    ["standards are never named", [row(1, 99, "standard"), row(2, 1), row(3, 2)], ["#3", "#2"]],
    ["only standards", [row(1, 9, "standard"), row(2, 8, "standard")], []],
    ["one sample", [row(7, -3)], ["#7"]],
  ])("%s", (_, rows, expected) => {
    expect(topSampleNames(rows, labelMapOf([]))).toEqual(expected);
  });

  it("names by label where there is one, else by number", () => {
    const labels = labelMapOf([{ id: 1, label: "A1" }, { id: 2, label: "" }, { id: 3 }]);
    expect(topSampleNames([row(1, 3), row(2, 2), row(3, 1)], labels)).toEqual(["A1", "#2", "#3"]);
  });

  it("does not reorder the rows it is given", () => {
    const rows = [row(1, 1), row(2, 2)];
    topSampleNames(rows, labelMapOf([]));
    expect(rows.map((r) => r.id)).toEqual([1, 2]);
  });
});
