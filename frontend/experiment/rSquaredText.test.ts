import { describe, expect, it } from "vitest";
import { formatRSquared } from "./rSquaredText";

describe("formatRSquared", () => {
  // Expected texts are the decimal values rounded by hand.
  it.each([
    [0.9876543, "0.9877"],
    [0.5, "0.5000"],
    [-0.25, "-0.2500"],
    [1, "1.0000"],
    [0.99994, "0.9999"],
    [0.99997, "0.99997"],
    [0.999996, "0.999996"],
    [0.99999997, "0.99999997"],
    [1 - 1e-12, "0.999999999999"],
    // 1 − 2⁻⁵², the largest double below 1: its difference from 1 is rounding, not fit.
    [1 - 2 ** -52, "1.0000"],
  ])("%d → %s", (rSquared, expected) => {
    expect(formatRSquared(rSquared)).toBe(expected);
  });
});
