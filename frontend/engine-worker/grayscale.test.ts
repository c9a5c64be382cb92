import { describe, expect, it } from "vitest";
import { instantiateEngine } from "../test/engineFromDisk";
import { borderBandPolarity, workspaceLuma } from "./grayscale";

const gray = (width: number, height: number, valueAt: (x: number, y: number) => number) => {
  const data = new Uint8Array(width * height);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) data[y * width + x] = valueAt(x, y);
  return { width, height, data };
};

describe("workspace luma", () => {
  it.each([
    [[255, 255, 255, 255], 255],
    [[0, 0, 0, 255], 0],
    [[0, 36, 12, 255], 22],
    [[10, 20, 30, 0], 18],
    [[10, 20, 30, 255], 18],
  ])("%j → %i", (rgba, expected) => {
    expect(workspaceLuma(rgba, 1, 1).data[0]).toBe(expected);
  });

  it("is never above the engine's conversion and below it for exactly 3464 colours", () => {
    let lower = 0;
    let higher = 0;
    const rgba = new Uint8Array(4 * 256);
    for (let r = 0; r < 256; r++) {
      for (let g = 0; g < 256; g++) {
        for (let b = 0; b < 256; b++) rgba.set([r, g, b], 4 * b);
        const { data } = workspaceLuma(rgba, 256, 1);
        for (let b = 0; b < 256; b++) {
          const engine = Math.floor((299 * r + 587 * g + 114 * b + 500) / 1000);
          if (data[b]! < engine) lower++;
          if (data[b]! > engine) higher++;
        }
      }
    }
    expect([lower, higher]).toEqual([3464, 0]);
  });
});

describe("polarity rules", () => {
  it("agree and differ as designed", async () => {
    const { facade } = await instantiateEngine();
    const cases = [
      {
        name: "uniform",
        image: gray(20, 20, () => 90),
        engine: "light-on-dark",
        workspace: "light-on-dark",
      },
      {
        name: "9 × 9 bright border, dark centre",
        image: gray(9, 9, (x, y) => (x === 0 || y === 0 || x === 8 || y === 8 ? 230 : 20)),
        engine: "dark-on-light",
        workspace: "light-on-dark",
      },
      {
        // 100 × 50 has band 5 under both rules.
        name: "100 × 50 with a bright 5-pixel frame",
        image: gray(100, 50, (x, y) => (x < 5 || y < 5 || x >= 95 || y >= 45 ? 200 : 10)),
        engine: "dark-on-light",
        workspace: "dark-on-light",
      },
      {
        name: "border mean 200.7 against interior mean 200.2",
        image: borderAndInterior(200.7, 200.2),
        engine: "light-on-dark",
        workspace: "dark-on-light",
      },
      {
        name: "width 1",
        image: gray(1, 30, (_, y) => y),
        engine: "dark-on-light",
        workspace: "light-on-dark",
      },
    ] as const;
    for (const c of cases) {
      expect(facade.detectPolarity(c.image.data, c.image.width, c.image.height), c.name).toBe(
        c.engine,
      );
      expect(borderBandPolarity(c.image), c.name).toBe(c.workspace);
    }
  });
});

/** A 20 × 20 image (band 2) whose border and interior have the given exact means. */
function borderAndInterior(borderMean: number, interiorMean: number) {
  const image = gray(20, 20, () => 0);
  const border: number[] = [];
  const interior: number[] = [];
  for (let y = 0; y < 20; y++) {
    for (let x = 0; x < 20; x++)
      (x < 2 || y < 2 || x >= 18 || y >= 18 ? border : interior).push(y * 20 + x);
  }
  const fill = (indices: number[], mean: number) => {
    const total = Math.round(mean * indices.length);
    const base = Math.floor(total / indices.length);
    indices.forEach(
      (index, k) => (image.data[index] = base + (k < total - base * indices.length ? 1 : 0)),
    );
  };
  fill(border, borderMean);
  fill(interior, interiorMean);
  return image;
}

describe("border-band polarity of a raw scan", () => {
  it.each([
    ["a border one level above the interior", 40, 40001, 40000, "dark-on-light"],
    ["a border one level below it", 40, 40000, 40001, "light-on-dark"],
    ["4096² at the top of the range, the sums beyond 2^32", 4096, 65535, 65534, "dark-on-light"],
  ] as const)("compares the 16-bit means exactly: %s", (_, size, border, interior, polarity) => {
    const band = Math.floor(0.1 * size);
    const data = new Uint16Array(size * size);
    for (let y = 0; y < size; y++)
      for (let x = 0; x < size; x++) {
        const inside = x >= band && y >= band && x < size - band && y < size - band;
        data[y * size + x] = inside ? interior : border;
      }
    expect(borderBandPolarity({ width: size, height: size, data })).toBe(polarity);
  });
});
