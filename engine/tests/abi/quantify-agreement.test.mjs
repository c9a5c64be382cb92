// The native and wasm builds answer the same quantification and subtraction calls with the
// same bytes: random images, ROI lists with fractional, zero, negative, NaN, infinite and
// off-image centres and radii, every settings code and polarity, exact and short capacities.
import assert from "node:assert/strict";
import { test } from "node:test";
import { generator, pick, randomBytes, runInWasm, runNatively } from "./engine.mjs";
import { settingsRecord } from "./quantify-records.mjs";

const SPECIAL_BITS = [0x7fc00000, 0xffc00001, 0x7f800001, 0x7f800000, 0xff800000, 0x80000000, 0x00000001, 0x7f7fffff];

/** A coordinate or radius as raw binary32 bits: mostly plausible, sometimes anything. */
function coordinateBits(next, span) {
  const view = new DataView(new ArrayBuffer(4));
  switch (next() % 8) {
    case 0: return pick(next, SPECIAL_BITS);
    case 1: return next(); // any bit pattern
    case 2: view.setFloat32(0, (next() % (4 * span + 1)) / 4 - span / 2); break; // quarters, some negative
    case 3: view.setFloat32(0, (next() % 2000) - 1000); break; // far off the image
    default: view.setFloat32(0, ((next() % 1e6) / 1e6) * span); break;
  }
  return view.getUint32(0);
}

function roiListBytes(next, count, width, height) {
  const bytes = new Uint8Array(4 + 16 * count);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, count, true);
  for (let k = 0; k < count; k++) {
    view.setUint32(4 + 16 * k, next() % 5, true); // small ids, duplicates on purpose
    view.setUint32(8 + 16 * k, coordinateBits(next, width + 4), true);
    view.setUint32(12 + 16 * k, coordinateBits(next, height + 4), true);
    if (next() % 3 === 0) view.setUint32(16 + 16 * k, coordinateBits(next, 40), true);
    else view.setFloat32(16 + 16 * k, (next() % 80) / 4, true);
  }
  return bytes;
}

function quantifyCalls() {
  const next = generator(2024);
  const shapes = [[1, 1], [1, 9], [9, 1], [2, 2], [3, 3], [17, 13], [64, 48], [100, 7], [129, 65], [300, 41]];
  const calls = [];
  shapes.forEach(([width, height], i) => {
    const gray = randomBytes(width * height, 300 + i);
    // Smooth patches as well as noise, so that the envelope has long parabolas to merge.
    if (i % 2) gray.forEach((_, p) => { gray[p] = ((p % width) * 3 + Math.floor(p / width) * 5) & 255; });
    for (let round = 0; round < 12; round++) {
      const count = pick(next, [0, 1, 2, 5, 17]);
      const rois = roiListBytes(next, count, width, height);
      const settings = settingsRecord({
        quantMode: pick(next, [0, 1, 1, 2]),
        method: pick(next, [0, 0, 1, 1, 2, 7]),
        radius: pick(next, [0, 1, 3, 7, 50, 200, 0xffffffff]),
        warn: pick(next, [5, 0, -1, NaN, 100, 7.5]),
      });
      const listBytes = 4 + 56 * count;
      const capacity = pick(next, [listBytes, listBytes, listBytes - 1, listBytes + 9]);
      const polarity = pick(next, [0, 1, 7]);
      calls.push({
        op: "tw_op_q",
        args: [{ input: gray }, gray.length, width, height, { input: rois }, rois.length, { input: settings }, 16, polarity, { output: Math.max(capacity, 1) }, capacity],
      });
    }
  });
  // An image of width 0 still measures every ROI (a one-byte block with a length of 0).
  const rois = roiListBytes(next, 3, 5, 5);
  calls.push({ op: "tw_op_q", args: [{ input: new Uint8Array(1) }, 0, 0, 5, { input: rois }, rois.length, { input: settingsRecord({ quantMode: 1, method: 1, radius: 5 }) }, 16, 0, { output: 4 + 56 * 3 }, 4 + 56 * 3] });
  return calls;
}

function subtractCalls() {
  const shapes = [[1, 1], [1, 12], [12, 1], [2, 3], [3, 3], [31, 29], [200, 120]];
  const calls = [];
  shapes.forEach(([width, height], i) => {
    const gray = randomBytes(width * height, 700 + i);
    for (const radius of [0, 1, 2, 15, 60, 0xffffffff]) {
      calls.push({ op: "tw_op_r", args: [{ input: gray }, gray.length, width, height, radius, { output: width * height }] });
    }
    calls.push({ op: "tw_op_r", args: [{ input: gray }, gray.length + 1, width, height, 3, { output: width * height }] });
  });
  return calls;
}

test("quantification and subtraction agree byte for byte", () => {
  const calls = [...quantifyCalls(), ...subtractCalls()];
  const wasm = runInWasm(calls);
  const native = runNatively(calls);
  assert.equal(wasm.length, native.length);
  wasm.forEach((w, i) => assert.deepEqual(w, native[i], `call ${i} (${calls[i].op})`));
  // The corpus measures something: most quantification calls answer a list.
  const answered = wasm.filter((w, i) => calls[i].op === "tw_op_q" && w.answer > 4).length;
  assert.ok(answered > 60, `${answered} calls answered results`);
});
