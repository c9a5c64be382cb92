import { expect, it } from "vitest";
import { clampAngle, normaliseAngle, toSignedAngle } from "./angles";

it.each([
  // a, normalise, to signed, clamp
  [0, 0, 0, 0],
  [-90, 270, -90, -90],
  [360, 0, 0, 180],
  [720.5, 0.5, 0.5, 180],
  [-360, 0, 0, -180],
  [180, 180, 180, 180],
  [-180, 180, 180, -180],
  [180.5, 180.5, -179.5, 180],
  [-12.5, 347.5, -12.5, -12.5],
  [200, 200, -160, 180],
])("%f → normalised %f, signed %f, clamped %f", (a, normalised, signed, clamped) => {
  expect(normaliseAngle(a)).toBe(normalised);
  expect(toSignedAngle(a)).toBe(signed);
  expect(clampAngle(a)).toBe(clamped);
});

it("normalises negative zero to zero", () => {
  expect(Object.is(normaliseAngle(-0), 0)).toBe(true);
});
