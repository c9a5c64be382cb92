// A raw 16-bit camera frame measured in its own units against the 8-bit export of the same frame
// (display range 1000–33000): both opened as the window opens them, arrayed by Find Array and
// measured with the window's default annular background, then fitted against the amounts the
// generator put on the membrane. The raw frame keeps the dilution series linear where the export
// clips a second dot and leaves the faint row a few gray levels.
import { readFileSync } from "node:fs";
import { decode as decodePng } from "fast-png";
import { describe, expect, it } from "vitest";
import type { GrayInput } from "../engine-facade/moduleFacade";
import type { RoiResult } from "../engine-facade/types";
import { borderBandPolarity, workspaceLuma } from "../engine-worker/grayscale";
import { instantiateEngine } from "../test/engineFromDisk";
import { placeOnFoundArray } from "./array/arrayPlacement";
import { BUILT_IN_ANALYSIS_CONFIG } from "./analysisConfig";
import { decodeScan } from "./intake/rawScanDecode";
import { quantificationSlice } from "./state/quantificationSlice";
import { fitLine } from "../experiment/linearFits";
import { measuredValue } from "../experiment/measuredQuantity";

const testdata = (name: string) =>
  new Uint8Array(readFileSync(new URL(`../../testdata/${name}`, import.meta.url)));

interface SampleDot {
  id: string;
  relative_amount: number;
  saturated: boolean;
  saturated_in_8bit_export: boolean;
}
const truth = JSON.parse(
  new TextDecoder().decode(testdata("synthetic-chemilum-light-on-dark-3x4-16bit.json")),
) as { dots: SampleDot[] };
const dotById = new Map(truth.dots.map((dot) => [dot.id, dot]));

interface OpenedImage {
  gray: GrayInput;
  width: number;
  height: number;
  /** The workspace's border-band polarity of the pixels it measures. */
  polarity: ReturnType<typeof borderBandPolarity>;
}

function openRawScan(): OpenedImage {
  const decoded = decodeScan(testdata("synthetic-chemilum-light-on-dark-3x4-16bit.tif"));
  if (decoded.kind !== "raw") throw new Error("the 16-bit TIFF did not open as a raw scan");
  const { gray } = decoded.scan;
  return {
    gray: { data: gray.data, ceiling: gray.ceiling },
    width: gray.width,
    height: gray.height,
    polarity: borderBandPolarity(gray),
  };
}

function openEightBitExport(): OpenedImage {
  const png = decodePng(testdata("synthetic-chemilum-light-on-dark-3x4-8bit-export.png"));
  expect([png.depth, png.channels]).toEqual([8, 1]);
  // The window draws the PNG and reads its pixels back as RGBA: a gray PNG gives R = G = B.
  const rgba = new Uint8Array(png.width * png.height * 4);
  png.data.forEach((value, i) => rgba.set([value, value, value, 255], i * 4));
  const gray = workspaceLuma(rgba, png.width, png.height);
  return {
    gray: gray.data,
    width: gray.width,
    height: gray.height,
    polarity: borderBandPolarity(gray),
  };
}

interface Analysis {
  /** Rows, columns and the nodes that hold a dot. */
  lattice: [number, number, number];
  labels: string[];
  rows: Map<string, RoiResult>;
  /** Over the dots unsaturated in the raw frame, blank C4 left out (it is no point of the series). */
  rSquared: number;
  saturated: string[];
  /** The faint row's signal per unit amount against the strong rows': 1 when it stays on the line. */
  faintRowRecovery: number;
}

async function analyse(image: OpenedImage): Promise<Analysis> {
  const { facade } = await instantiateEngine();
  const found = facade.findArray(image.gray, image.width, image.height);
  const placement = placeOnFoundArray(found, false);
  if (!placement) throw new Error("Find Array found no array");
  const defaults = quantificationSlice.initial(BUILT_IN_ANALYSIS_CONFIG);
  const settings = {
    quantMode: defaults.quantMode,
    backgroundMethod: defaults.backgroundMethod,
    rollingBallRadius: defaults.rollingBallRadius,
    saturationWarnPercent: BUILT_IN_ANALYSIS_CONFIG.qc.saturationWarnPercent,
  };
  expect(settings.backgroundMethod).toBe("annular");
  const results = facade.quantify(
    image.gray,
    image.width,
    image.height,
    placement.rois,
    image.polarity,
    settings,
  );
  const rows = new Map<string, RoiResult>();
  placement.rois.forEach((roi, i) => rows.set(roi.label!, results[i]!));
  const signal = (label: string) => measuredValue(rows.get(label)!, "signal")!;
  const series = [...rows.keys()].filter((label) => {
    const dot = dotById.get(label)!;
    return !dot.saturated && dot.relative_amount > 0;
  });
  const fit = fitLine(
    series.map((label) => ({ amount: dotById.get(label)!.relative_amount, value: signal(label) })),
  );
  if (!fit.ok) throw new Error(`no line: ${fit.reason}`);
  const perAmount = (labels: string[]) =>
    labels.reduce((sum, label) => sum + signal(label), 0) /
    labels.reduce((sum, label) => sum + dotById.get(label)!.relative_amount, 0);
  return {
    lattice: [found.rows, found.columns, found.presentCount],
    labels: [...rows.keys()],
    rows,
    rSquared: fit.fit.rSquared,
    saturated: [...rows].filter(([, row]) => row.saturated).map(([label]) => label),
    faintRowRecovery: perAmount(["C1", "C2", "C3"]) / perAmount(["A3", "A4", "B3", "B4"]),
  };
}

describe("a raw scan against its 8-bit export", () => {
  it("finds the 3 × 4 array and measures the dilution series linearly in the raw units", async () => {
    const raw = openRawScan();
    const eight = openEightBitExport();
    expect([raw.width, raw.height]).toEqual([eight.width, eight.height]);
    expect(raw.polarity).toBe("light-on-dark");
    expect(eight.polarity).toBe("light-on-dark");
    const [rawAnalysis, eightAnalysis] = [await analyse(raw), await analyse(eight)];

    // The whole 3 × 4 lattice, 11 of its nodes holding a dot, and 11 ROIs: the blank C4 is the
    // last node of its row, so no dot lies beyond it and Find Array places no ROI there (a gap
    // inside a row would keep one).
    expect(rawAnalysis.lattice).toEqual([3, 4, 11]);
    expect(eightAnalysis.lattice).toEqual([3, 4, 11]);
    const expected = ["A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3"];
    expect(rawAnalysis.labels).toEqual(expected);
    expect(eightAnalysis.labels).toEqual(expected);

    for (const [name, analysis] of [
      ["16-bit", rawAnalysis],
      ["8-bit export", eightAnalysis],
    ] as const) {
      const signals = expected.map(
        (label) => `${label} ${analysis.rows.get(label)!.corrected.toPrecision(5)}`,
      );
      console.log(
        `${name}: R² ${analysis.rSquared.toFixed(6)} over the dots unsaturated in the raw frame; ` +
          `saturated ${analysis.saturated.join(", ") || "none"}; faint row C at ` +
          `${analysis.faintRowRecovery.toFixed(3)} of the series' signal per amount\n  ${signals.join(", ")}`,
      );
    }

    expect(rawAnalysis.rSquared).toBeGreaterThanOrEqual(0.999);
    expect(rawAnalysis.saturated).toEqual(["A1"]);
    // The export clips B1 as well, and its fit over the same dots is the worse one.
    expect(eightAnalysis.saturated).toEqual(["A1", "B1"]);
    expect(rawAnalysis.rSquared).toBeGreaterThan(eightAnalysis.rSquared);
    // The faint row, a few gray levels in the export, stays on the series' line in raw units.
    expect(Math.abs(rawAnalysis.faintRowRecovery - 1)).toBeLessThan(
      Math.abs(eightAnalysis.faintRowRecovery - 1),
    );
  });
});
