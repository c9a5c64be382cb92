// The module's gray conversion works sixteen pixels at a time, in stretches of 8192 pixels
// that go on to the output one by one; every RGB colour, in one image of 4096 × 4096 pixels,
// must still come out as the plain integer formula says, and so must an output that overlaps
// its own input.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate, randomBytes } from "./engine.mjs";

const grayOf = (rgba, i) =>
  Math.floor((299 * rgba[4 * i] + 587 * rgba[4 * i + 1] + 114 * rgba[4 * i + 2] + 500) / 1000);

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
    const expected = grayOf(rgba, colour);
    if (gray[colour] !== expected) assert.fail(`colour ${r},${g},${b}: ${gray[colour]} instead of ${expected}`);
  }
});

test("an output overlapping the input gets the gray image of the input as it was", () => {
  // 300 × 101 pixels: three whole stretches and a part, with a tail below sixteen pixels.
  const [width, height] = [300, 101];
  const pixels = width * height;
  const rgba = randomBytes(4 * pixels, 2024);
  const expected = Uint8Array.from({ length: pixels }, (_, i) => grayOf(rgba, i));
  // The output starts at these byte offsets from the input: just before it, overlapping its
  // start, at its start, inside it (over input yet to be read), over its last bytes, just after.
  for (const offset of [-pixels, -(pixels - 1), -8192, 0, 1, 4 * 8192 - 3, 3 * pixels, 4 * pixels]) {
    const { exports: e, bytes } = instantiate();
    const span = 4 * pixels + 2 * pixels;
    const base = e.tw_op_alloc(span) >>> 0;
    const input = base + pixels;
    bytes(input, rgba.length).set(rgba);
    assert.equal(e.tw_op_g(input, rgba.length, width, height, input + offset) >>> 0, pixels);
    assert.deepEqual(bytes(input + offset, pixels), expected, `output at input ${offset >= 0 ? "+" : "-"} ${Math.abs(offset)}`);
  }
});
