import { readFileSync } from "node:fs";
import { decode as decodePng } from "fast-png";
import jpeg from "jpeg-js";
import { describe, expect, it } from "vitest";
import { workspaceLuma } from "../../engine-worker/grayscale";
import { histogram8, levelsMissing, missingLevelShare } from "./levelGaps";

/** A smooth, bell-shaped 8-bit image: sums of a fixed pseudo-random sequence, like sensor noise. */
function natural(side: number, centre = 120, spread = 6): Uint8Array {
  let seed = 12345;
  const uniform = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  return Uint8Array.from({ length: side * side }, () => {
    let sum = 0;
    for (let k = 0; k < 12; k++) sum += uniform();
    return Math.round(centre + (sum - 6) * spread * 4);
  });
}

const stretched = (gray: Uint8Array, factor: number, from: number) =>
  gray.map((value) => Math.min(255, Math.max(0, Math.round((value - from) * factor))));

/** A dark membrane with a few bright dots: most levels between the two hold only a few pixels. */
function sparseDots(side: number): Uint8Array {
  const gray = natural(side, 30, 2);
  for (let i = 0; i < gray.length; i += 37) gray[i] = 60 + ((i * 7919) % 180);
  return gray;
}

describe("levels are missing", () => {
  it.each([
    ["a natural image", natural(64), false],
    ["a natural image stretched by 2", stretched(natural(64), 2, 60), true],
    ["a natural image stretched by 3", stretched(natural(64), 3, 80), true],
    ["a stretched image with too few pixels to tell", stretched(natural(63), 3, 80), false],
    ["a constant image", new Uint8Array(128 * 128).fill(100), false],
    ["sparse bright dots on a dark membrane", sparseDots(128), false],
  ])("%s: %s", (_name, gray, expected) => {
    expect(levelsMissing(gray)).toBe(expected);
  });

  it("in about half the range for a stretch by 2 and two thirds for a stretch by 3", () => {
    expect(missingLevelShare(histogram8(stretched(natural(128), 2, 60)))).toBeCloseTo(0.5, 1);
    expect(missingLevelShare(histogram8(stretched(natural(128), 3, 80)))).toBeCloseTo(2 / 3, 1);
    expect(missingLevelShare(histogram8(natural(63)))).toBeNull();
  });
});

const testdata = (name: string) =>
  new Uint8Array(readFileSync(new URL(`../../../testdata/${name}`, import.meta.url)));

function grayOfPng(name: string): Uint8Array {
  const png = decodePng(testdata(name));
  expect(png.depth).toBe(8);
  if (png.channels === 1) return Uint8Array.from(png.data);
  const rgba = new Uint8Array(png.width * png.height * 4);
  for (let i = 0; i < png.width * png.height; i++) {
    for (let c = 0; c < 3; c++) rgba[i * 4 + c] = png.data[i * png.channels + c]!;
  }
  return workspaceLuma(rgba, png.width, png.height).data;
}

describe("the samples", () => {
  it("the 8-bit export compresses 16-bit values into 8 bits and so shows no missing level", () => {
    const gray = grayOfPng("synthetic-chemilum-light-on-dark-3x4-8bit-export.png");
    expect(missingLevelShare(histogram8(gray))).toBe(0);
    // The same export stretched once more afterwards, as a contrast tool would, shows its comb.
    expect(levelsMissing(stretched(gray, 2, 0))).toBe(true);
  });

  it("the synthetic blot is whole", () => {
    expect(levelsMissing(grayOfPng("synthetic-dotblot-dark-8x12-dilution-rot3-gradient.png"))).toBe(
      false,
    );
  });

  it.each([
    "dotblot-asyn-bencom-striatum-dark-3rows-tilt3deg-gray-membrane.jpg",
    "dotblot-asyn-striatum-dark-3rows-saturated.jpg",
    "dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg",
    "dotblot-asyn-substantianigra-dark-3rows-membrane-edge-saturated.jpg",
  ])("%s: its compression fills every level", (name) => {
    const { data, width, height } = jpeg.decode(testdata(name), { useTArray: true });
    expect(levelsMissing(workspaceLuma(data, width, height).data)).toBe(false);
  });
});
