// The native and wasm builds answer the same detection, threshold and opening calls with
// the same bytes.
import assert from "node:assert/strict";
import { test } from "node:test";
import { randomBytes, runInWasm, runNatively } from "./engine.mjs";
import { SLIDER, f32Bits } from "./detect-fixtures.mjs";

const shapes = [[1, 1], [1, 9], [9, 1], [2, 3], [3, 2], [3, 3], [3, 40], [40, 3], [17, 9], [64, 48], [101, 77], [160, 123]];
const methods = [0, 1, 2, 3, 4, 9];
const sensitivities = [...SLIDER.map(f32Bits), 0x7fc00000, 0x7f800000, 0xff800000, f32Bits(2.5), f32Bits(-1), 0];

/** A synthetic membrane: discs of random size and strength on a noisy, tilted background. */
function membrane(width, height, seed) {
  const noise = randomBytes(width * height, seed);
  const pick = randomBytes(64, seed + 1);
  const pixels = new Uint8Array(width * height);
  const discs = Array.from({ length: 2 + (pick[0] % 12) }, (_, k) => ({
    x: (pick[1 + 3 * k] / 255) * width, y: (pick[2 + 3 * k] / 255) * height, r: 1 + pick[3 + 3 * k] % 12,
  }));
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) {
    let v = 180 + (x * 20) / width + (noise[y * width + x] % 16);
    for (const d of discs) if ((x - d.x) ** 2 + (y - d.y) ** 2 <= d.r * d.r) v -= 60 + (d.r * 7) % 50;
    pixels[y * width + x] = Math.max(0, Math.min(255, Math.round(v)));
  }
  return pixels;
}

function detectionCalls() {
  const calls = [];
  shapes.forEach(([w, h], i) => {
    const gray = membrane(w, h, 31 + i);
    const inverted = gray.map((v) => 255 - v);
    for (const method of methods) {
      sensitivities.forEach((bits, k) => {
        const polarity = k % 3 === 2 ? 7 : k % 2;
        const input = polarity === 0 ? gray : inverted;
        calls.push({ op: "tw_op_d", args: [{ input }, input.length, w, h, bits, polarity, method, { output: 4 + 16 * 64 }, 4 + 16 * 64] });
      });
    }
    // A capacity too small for the list, and a gray length that does not match.
    calls.push({ op: "tw_op_d", args: [{ input: gray }, gray.length, w, h, f32Bits(1), 0, 4, { output: 20 }, 20] });
    calls.push({ op: "tw_op_d", args: [{ input: gray }, gray.length - 1, w, h, f32Bits(1), 0, 0, { output: 64 }, 64] });
    for (const method of [0, 1, 2, 3, 4]) calls.push({ op: "tw_op_t", args: [{ input: gray }, gray.length, method] });
    const mask = randomBytes(w * h, 77 + i).map((b) => (b < 60 ? 0 : b));
    calls.push({ op: "tw_op_m", args: [{ input: mask }, mask.length, w, h, { output: w * h }] });
  });
  return calls;
}

test("detection, thresholds and opening agree byte for byte", () => {
  const calls = detectionCalls();
  const wasm = runInWasm(calls);
  const native = runNatively(calls);
  assert.equal(wasm.length, native.length);
  let dots = 0;
  wasm.forEach((w, i) => {
    assert.deepEqual(w, native[i], `call ${i} (${calls[i].op} ${calls[i].args.filter((a) => typeof a === "number").join(" ")})`);
    if (calls[i].op === "tw_op_d" && w.answer > 4) dots++;
  });
  assert.ok(dots > 100, `the corpus finds dots in many calls (${dots})`);
});
