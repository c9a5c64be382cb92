// The facade's 16-bit gray images through the real engine module: results in the image's own
// units, and an 8-bit image widened to 16 bits (v × 257, ceiling 65535) measured as the 8-bit
// one is: the same dots and array exactly, the sums × 257.
import { describe, expect, it } from "vitest";
import { instantiateEngine } from "../test/engineFromDisk";
import { recordingEngine } from "../test/recordingEngine";
import { annular, blot, HEIGHT, rois, rolling, WIDTH } from "../test/workerBlot";
import { PLATE_HEIGHT, PLATE_WIDTH, plate } from "./arrayPlate.fixture";
import type { Gray16Input } from "./moduleFacade";
import type { QuantSettings, Roi } from "./types";

const widened = (gray: Uint8Array): Gray16Input => ({
  data: Uint16Array.from(gray, (v) => v * 257),
  ceiling: 65535,
});

/** 30 × 30 of 3000 with the 29 pixels within distance 3 of (10, 10) at 1000: 12-bit values. */
function scan(): Uint16Array {
  const data = new Uint16Array(30 * 30).fill(3000);
  for (let y = 0; y < 30; y++) {
    for (let x = 0; x < 30; x++) if ((x - 10) ** 2 + (y - 10) ** 2 <= 9) data[y * 30 + x] = 1000;
  }
  return data;
}

const scanRois: Roi[] = [
  { id: 1, cx: 10, cy: 10, radius: 3, type: "sample" },
  { id: 2, cx: 20, cy: 20, radius: 3, type: "sample" },
];
const od: QuantSettings = { ...annular, quantMode: "od" };

describe("16-bit gray images", () => {
  it("are measured in their own units, OD against the ceiling", async () => {
    const { facade } = await instantiateEngine();
    const [dot, plain] = facade.quantify(
      { data: scan(), ceiling: 4095 },
      30,
      30,
      scanRois,
      "dark-on-light",
      od,
    );
    expect(dot).toEqual({
      id: 1,
      type: "sample",
      mean: 1000,
      integratedDensity: 29000,
      rawIntDen: 29000,
      background: 3000,
      corrected: 2000,
      relativePercent: 100,
      ctcf: 29000 - 29 * 3000,
      saturated: false,
      saturatedPercent: 0,
      od: Math.fround(Math.log10(4095 / 1000)),
    });
    expect(plain).toMatchObject({ mean: 3000, corrected: 0, relativePercent: 0 });
    expect(plain!.od).toBe(Math.fround(Math.log10(4095 / 3000)));
  });

  it("count light pixels at or above the ceiling as saturated", async () => {
    const { facade } = await instantiateEngine();
    const data = scan();
    data[20 * 30 + 20] = 4095;
    data[20 * 30 + 21] = 5000;
    const [, row] = facade.quantify({ data, ceiling: 4095 }, 30, 30, scanRois, "light-on-dark", od);
    expect(row!.saturatedPercent).toBe(Math.fround(200 / 29));
    expect(row!.saturated).toBe(true);
    const [, below] = facade.quantify(
      { data, ceiling: 5001 },
      30,
      30,
      scanRois,
      "light-on-dark",
      od,
    );
    expect(below!.saturated).toBe(false);
  });

  it("widened from 8 bits give the 8-bit dots, array and polarity exactly", async () => {
    const { facade } = await instantiateEngine();
    const gray = blot();
    for (const method of ["otsu", "triangle", "adaptive"]) {
      const dots = facade.detect(gray, WIDTH, HEIGHT, 0.5, "dark-on-light", method);
      expect(dots.length).toBeGreaterThan(0);
      expect(facade.detect(widened(gray), WIDTH, HEIGHT, 0.5, "dark-on-light", method)).toEqual(
        dots,
      );
    }
    expect(facade.detectPolarity(widened(gray), WIDTH, HEIGHT)).toBe(
      facade.detectPolarity(gray, WIDTH, HEIGHT),
    );
    const printed = plate([[1, 3]]);
    const found = facade.findArray(printed, PLATE_WIDTH, PLATE_HEIGHT);
    expect(found.rows).toBe(2);
    // Scores and the threshold are in the image's units: the 8-bit ones × 257 (the threshold
    // from its unrounded value).
    const wide = facade.findArray(widened(printed), PLATE_WIDTH, PLATE_HEIGHT);
    expect(wide).toEqual({
      ...found,
      threshold: wide.threshold,
      nodes: found.nodes.map((node) => ({ ...node, score: Math.fround(node.score * 257) })),
    });
    expect(wide.threshold / 257).toBeCloseTo(found.threshold, 4);
  });

  // The ball's height is in gray levels, so its rolling-ball background is not the 8-bit one
  // × 257: only the sums and means are.
  it.each([
    ["annular", annular],
    ["rolling ball", rolling],
  ])("widened from 8 bits measure the 8-bit sums × 257 (%s)", async (_, settings) => {
    const { facade } = await instantiateEngine();
    const gray = blot();
    const narrow = facade.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", settings);
    const wide = facade.quantify(widened(gray), WIDTH, HEIGHT, rois, "dark-on-light", settings);
    expect(wide).toHaveLength(2);
    wide.forEach((row, i) => {
      const eight = narrow[i]!;
      const pixels = Math.round(eight.rawIntDen / eight.mean);
      expect(row.rawIntDen).toBe(eight.rawIntDen * 257);
      expect(row.mean).toBe(Math.fround((eight.rawIntDen * 257) / pixels));
      expect(row.od).toBeCloseTo(eight.od!, 5);
      if (settings.backgroundMethod === "annular") {
        expect(row.background).toBe(eight.background * 257);
        expect(row.corrected / 257).toBeCloseTo(eight.corrected, 3);
      }
    });
  });

  it("keep a surface made for the image, and a held image, measuring what a one-shot call does", async () => {
    const { facade } = await instantiateEngine();
    const image = widened(blot());
    const oneShot = facade.quantify(image, WIDTH, HEIGHT, rois, "light-on-dark", rolling);
    const held = { data: facade.hold(image.data as Uint16Array), ceiling: image.ceiling };
    const surface = facade.rollingBallSurface(held, WIDTH, HEIGHT, 20, "light-on-dark");
    expect(surface.length).toBe(4 * WIDTH * HEIGHT);
    expect(
      facade.quantifyWithSurface(held, WIDTH, HEIGHT, rois, "light-on-dark", rolling, surface),
    ).toEqual(oneShot);
    facade.release(surface);
    facade.release(held.data);
  });

  it("pass two bytes a pixel and the ceiling after the height, and free every block", async () => {
    const { facade, calls } = await recordingEngine();
    const image = { data: scan(), ceiling: 4095 };
    facade.quantify(image, 30, 30, scanRois, "dark-on-light", od);
    facade.detect(image, 30, 30, 0.5, "dark-on-light", "otsu");
    facade.findArray(image, 30, 30);
    facade.detectPolarity(image, 30, 30);
    for (const call of [calls.tw_op_q16, calls.tw_op_d16, calls.tw_op_a16, calls.tw_op_p16])
      expect(call[0]!.slice(1, 5)).toEqual([1800, 30, 30, 4095]);
    expect(calls.tw_op_q).toHaveLength(0);
    const taken = calls.tw_op_alloc.map(([size]) => size).sort();
    expect(calls.tw_op_free.map(([, size]) => size).sort()).toEqual(taken);
  });
});
