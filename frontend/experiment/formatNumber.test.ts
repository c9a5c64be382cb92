import { describe, expect, it } from "vitest";
import { formatNumber } from "./formatNumber";

const f32 = Math.fround;

describe("formatNumber", () => {
  it.each([
    // Two decimals, shortest form
    [0, "0"],
    [-0, "0"],
    [100, "100"],
    [12.5, "12.5"],
    [3.0, "3"],
    [1234.567, "1234.57"],
    [f32(1234.567), "1234.57"],
    [f32(0.1), "0.1"],
    [-7.25, "-7.25"],
    // Values from 0.001 up are not exponential; negatives that round to zero lose their sign
    [0.001, "0"],
    [f32(0.001), "0"],
    [-0.001, "0"],
    [-0.004, "0"],
    [f32(-0.004), "0"],
    // Rounding acts on the exact value of the widened float
    [f32(2.675), "2.67"], // holds 2.6749999523…
    [2.675, "2.67"], // the double holds 2.67499999…
    [f32(99.995), "100"], // holds 99.995002746…
    [1.005, "1"], // holds 1.00499999…
    [0.015, "0.01"], // holds 0.01499999…
    [0.005, "0.01"], // holds 0.00500000…01
    [f32(-0.005), "0"], // holds -0.0049999998…
    // Exact halves go to the larger magnitude
    [0.125, "0.13"],
    [-0.125, "-0.13"],
    [0.375, "0.38"],
    [f32(1.625), "1.63"],
    [-2.875, "-2.88"],
    // Large floats are written out in full, never in exponential form
    [1e21, "1000000000000000000000"],
    [f32(3.4028234663852886e38), "340282346638528859811704183484516925440"],
    [-16777217, "-16777217"],
    // Below 0.001: four significant digits in exponential form
    [f32(0.0004), "4.000e-4"],
    [f32(-0.00025), "-2.500e-4"],
    [0.00012346, "1.235e-4"], // holds 0.00012345999…
    [f32(0.00012345), "1.234e-4"], // holds 0.000123449994…
    [0.0009999, "9.999e-4"],
    [0.00099996, "1.000e-3"], // rounds up into the next decade
    [-9.99951e-5, "-1.000e-4"],
    [1e-10, "1.000e-10"],
    [2 ** -149, "1.401e-45"], // the smallest 32-bit float
    [Number.MIN_VALUE, "4.941e-324"],
  ])("%s → %s", (value, expected) => {
    expect(formatNumber(value)).toBe(expected);
  });

  it("writes values the engine never delivers plainly instead of failing", () => {
    expect([NaN, Infinity, -Infinity].map(formatNumber)).toEqual(["NaN", "Infinity", "-Infinity"]);
  });

  it("agrees with exact half-up rounding of the binary value for every kind of float", () => {
    // toFixed rounds the exact binary value half up below 1e21: an independent reference.
    const reference = (value: number) => {
      const text = Math.abs(value)
        .toFixed(2)
        .replace(/\.?0+$/, "");
      return text === "" || text === "0" ? "0" : `${value < 0 ? "-" : ""}${text}`;
    };
    const bits = new Uint32Array(1);
    const asFloat = new Float32Array(bits.buffer);
    let seed = 7;
    const next = () => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0);
    const values: number[] = [];
    for (let i = 0; i < 20000; i++) {
      // Random floats between 0.001 and 1e20, ties (odd eighths) and some doubles that are not floats.
      bits[0] = 0x3a83126f + (next() % (0x60ad78ec - 0x3a83126f));
      values.push(i % 2 ? asFloat[0]! : -asFloat[0]!);
      values.push((next() % 100000) / 8 + 0.125);
      values.push((next() / 2 ** 32) * 10 ** (next() % 12));
    }
    for (const value of values) expect(formatNumber(value), String(value)).toBe(reference(value));
  });
});
