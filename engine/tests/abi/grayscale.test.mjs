// The module's gray conversion works sixteen pixels at a time; every RGB colour, in one image
// of 4096 × 4096 pixels, must still come out as the plain integer formula says.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate } from "./engine.mjs";

test("every RGB colour converts as (299 R + 587 G + 114 B + 500) div 1000", () => {
  const { exports: e, bytes, copyIn } = instantiate();
  const pixels = 1 << 24;
  const rgba = new Uint8Array(4 * pixels);
  for (let colour = 0; colour < pixels; colour++) {
    rgba[4 * colour] = colour >>> 16;
    rgba[4 * colour + 1] = colour >>> 8;
    rgba[4 * colour + 2] = colour;
    rgba[4 * colour + 3] = colour * 7; // alpha must not matter
  }
  const input = copyIn(rgba);
  const out = e.tw_op_alloc(pixels) >>> 0;
  assert.equal(e.tw_op_g(input, rgba.length, 4096, 4096, out) >>> 0, pixels);
  const gray = bytes(out, pixels);
  for (let colour = 0; colour < pixels; colour++) {
    const [r, g, b] = [colour >>> 16, (colour >>> 8) & 0xff, colour & 0xff];
    const expected = Math.floor((299 * r + 587 * g + 114 * b + 500) / 1000);
    if (gray[colour] !== expected) assert.fail(`colour ${r},${g},${b}: ${gray[colour]} instead of ${expected}`);
  }
});
