import { expect, it } from "vitest";
import { inMarginBand } from "./inMarginBand";

it.each([
  // x, y, width, height, margin → in the band
  [50, 500, 1000, 1000, 0.05, false],
  [49.9, 500, 1000, 1000, 0.05, true],
  [950, 500, 1000, 1000, 0.05, false],
  [950.1, 500, 1000, 1000, 0.05, true],
  [500, 40, 1000, 800, 0.05, false],
  [500, 39.9, 1000, 800, 0.05, true],
  [500, 760.1, 1000, 800, 0.05, true],
  [0, 0, 1000, 800, 0, false],
  [-10, -10, 1000, 800, 0, false],
  [-10, -10, 1000, 800, -0.1, false],
  [500, 400, 1000, 800, 0.2, false],
])("(%f, %f) on %i×%i with margin %f → %s", (x, y, width, height, margin, expected) => {
  expect(inMarginBand(x, y, width, height, margin)).toBe(expected);
});
