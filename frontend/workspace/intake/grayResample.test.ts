import { describe, expect, it } from "vitest";
import type { Gray16Image } from "../../engine-facade/types";
import { cropGray16, downscaleGray16, rotateGray16 } from "./grayResample";

const image = (width: number, height: number, at: (x: number, y: number) => number) => {
  const data = new Uint16Array(width * height);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data[y * width + x] = at(x, y);
  return { width, height, data, ceiling: 4095 } satisfies Gray16Image;
};

describe("down-scaling by area", () => {
  it("each pixel is the rounded mean of the source pixels it covers", () => {
    const source = image(4, 2, (x, y) => [10, 20, 30, 41, 50, 60, 70, 80][y * 4 + x]!);
    const half = downscaleGray16(source, { width: 2, height: 1 });
    expect([...half.data]).toEqual([35, 55]); // (10+20+50+60)/4, (30+41+70+80)/4 = 55.25
    expect(half.ceiling).toBe(4095);
  });

  it("an even region keeps its value at a size that does not divide", () => {
    const flat = downscaleGray16(
      image(7, 5, () => 65535),
      { width: 3, height: 2 },
    );
    expect([...flat.data]).toEqual(Array(6).fill(65535));
  });
});

it("cropping keeps the region's values", () => {
  const source = image(5, 4, (x, y) => 100 * y + x);
  const cut = cropGray16(source, { x: 1, y: 2, width: 3, height: 2 });
  expect([cut.width, cut.height, ...cut.data]).toEqual([3, 2, 201, 202, 203, 301, 302, 303]);
});

describe("turning", () => {
  const source = image(3, 2, (x, y) => 1000 * y + x + 1);
  it.each([
    [90, 2, 3, [1001, 1, 1002, 2, 1003, 3]],
    [180, 3, 2, [1003, 1002, 1001, 3, 2, 1]],
    [270, 2, 3, [3, 1003, 2, 1002, 1, 1001]],
  ])("a quarter turn of %i° moves values without blending", (degrees, width, height, values) => {
    const turned = rotateGray16(source, degrees);
    expect([turned.width, turned.height, ...turned.data]).toEqual([width, height, ...values]);
  });

  it("uncovered corners take the ceiling and inner pixels stay within the values", () => {
    const flat = rotateGray16(
      image(40, 40, () => 700),
      30,
    );
    expect(flat.data[0]).toBe(4095);
    expect(flat.data[(flat.height >> 1) * flat.width + (flat.width >> 1)]).toBe(700);
  });
});
