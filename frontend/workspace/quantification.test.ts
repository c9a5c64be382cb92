import { describe, expect, it, vi } from "vitest";
import type { EngineFacade } from "../engine-facade/facade";
import type { GrayImage, Roi, RoiResult } from "../engine-facade/types";
import { quantifyRows } from "./quantification";

const settings = { quantMode: "grayscale", backgroundMethod: "annular", rollingBallRadius: 60, saturationWarnPercent: 5 } as const;
const gray: GrayImage = { width: 4, height: 4, data: new Uint8Array(16) };
const roi = (id: number, type: Roi["type"] = "sample"): Roi => ({ id, cx: 2, cy: 2, radius: 1, type });
const row = (id: number): RoiResult => ({
  id, type: "sample", mean: 1, integratedDensity: 1, background: 1, corrected: 1, relativePercent: 100,
  saturated: false, saturatedPercent: 0, rawIntDen: 1, ctcf: 1,
});

function fakeEngine(quantify: EngineFacade["quantify"]): EngineFacade {
  return {
    version: () => 1, rgbaToGrayscale: () => new Uint8Array(), detectPolarity: () => "dark-on-light",
    detect: () => [], quantify: vi.fn(quantify),
  };
}

describe("quantification", () => {
  it("asks the engine nothing without ROIs, gray image or engine", () => {
    const engine = fakeEngine(() => [row(1)]);
    expect(quantifyRows(engine, gray, [], "dark-on-light", settings)).toEqual([]);
    expect(quantifyRows(engine, null, [roi(1)], "dark-on-light", settings)).toEqual([]);
    expect(quantifyRows(null, gray, [roi(1)], "dark-on-light", settings)).toEqual([]);
    expect(engine.quantify).not.toHaveBeenCalled();
  });

  it("passes the inputs through and types each row from its ROI", () => {
    const engine = fakeEngine((_g, _w, _h, rois) => rois.map((r) => row(r.id)));
    const rois = [roi(4), roi(2, "standard")];
    const rows = quantifyRows(engine, gray, rois, "light-on-dark", settings);
    expect(engine.quantify).toHaveBeenCalledWith(gray.data, 4, 4, rois, "light-on-dark", settings);
    expect(rows.map((r) => [r.id, r.type])).toEqual([[4, "sample"], [2, "standard"]]);
  });

  it("yields no rows when the engine throws", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const engine = fakeEngine(() => { throw new Error("out of memory"); });
    expect(quantifyRows(engine, gray, [roi(1)], "dark-on-light", settings)).toEqual([]);
    expect(log).toHaveBeenCalled();
    log.mockRestore();
  });
});
