import { describe, expect, it } from "vitest";
import { radiusText, selectedRadius } from "./roiSize";

describe("the ROI size shown", () => {
  it.each([
    [20, "20px"],
    [73.11902618408203, "73.1px"],
    [12.96, "13px"],
    [0.3, "0.3px"],
    [5.05, "5.1px"],
  ])("%s px reads %s", (radius, shown) => {
    expect(radiusText(radius)).toBe(shown);
  });

  it("of a selected ROI is its whole radius; a selection naming no ROI counts as none", () => {
    const rois = [{ id: 4, cx: 0, cy: 0, radius: 17.6, type: "sample" as const }];
    expect(selectedRadius(rois, 4)).toBe(18);
    expect(selectedRadius(rois, 5)).toBeUndefined();
    expect(selectedRadius(rois, null)).toBeUndefined();
  });
});
