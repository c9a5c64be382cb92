import { describe, expect, it } from "vitest";
import { autoWindow, histogram16, validWindow, windowedRows, windowLevels } from "./displayWindow";

describe("the automatic window", () => {
  it("leaves out 0.1 % of the pixels at each end", () => {
    // 2000 pixels, so 2 at each end: one dead at 0, one hot at 65535, the rest 1000..2997.
    // Black is the 2nd smallest value, white the 1998th.
    const values = new Uint16Array(2000);
    for (let i = 0; i < 1998; i++) values[i] = 1000 + i;
    values.set([0, 65535], 1998);
    expect(autoWindow(histogram16(values))).toEqual({ black: 1000, white: 2996 });
  });

  it("takes the value that reaches the share, so a few pixels at the ends set nothing", () => {
    // 10 000 pixels: 5 at 0 are within the 0.1 % (10 pixels), 11 at 50 000 are not.
    const values = new Uint16Array(10_000).fill(3000);
    values.fill(0, 0, 5);
    values.fill(50_000, 10_000 - 11);
    expect(autoWindow(histogram16(values))).toEqual({ black: 3000, white: 50_000 });
  });

  it("an even image gets a window one value wide", () => {
    expect(autoWindow(histogram16(new Uint16Array(9).fill(65535)))).toEqual({
      black: 65534,
      white: 65535,
    });
    expect(autoWindow(histogram16(new Uint16Array(9).fill(7)))).toEqual({ black: 7, white: 8 });
  });
});

it.each([
  [
    { black: -5, white: 70_000 },
    { black: 0, white: 65535 },
  ],
  [
    { black: 10.4, white: 20.6 },
    { black: 10, white: 21 },
  ],
  [
    { black: 500, white: 400 },
    { black: 500, white: 501 },
  ],
  [
    { black: 65535, white: 65535 },
    { black: 65534, white: 65535 },
  ],
])("the window %j is taken as %j", (typed, valid) => {
  expect(validWindow(typed)).toEqual(valid);
});

it("values at or below black show black, at or above white white, between them in steps", () => {
  const levels = windowLevels({ black: 1000, white: 1510 });
  expect([0, 1000, 1001, 1255, 1509, 1510, 65535].map((v) => levels[v])).toEqual([
    0, 0, 1, 128, 255, 255, 255,
  ]);
  const rows = windowedRows(Uint16Array.from([0, 1255, 65535, 1000]), 2, levels, 1, 2);
  expect([...rows]).toEqual([255, 255, 255, 255, 0, 0, 0, 255]);
});
