// The native and wasm builds answer the same 16-bit calls with the same bytes: quantification
// with both backgrounds, OD and either polarity over random and smooth 16-bit images with
// ceilings from 1 to 65535 (and bad ones), the kept surface, polarity, detection and array
// finding, gray images at odd addresses among them.
import assert from "node:assert/strict";
import { test } from "node:test";
import { generator, pick, randomBytes, runInWasm, runNatively } from "./engine.mjs";
import { settingsRecord } from "./quantify-records.mjs";

/** width × height little-endian 16-bit values: noise over the whole range, or a smooth ramp. */
function image16(width, height, seed, smooth) {
  const bytes = randomBytes(2 * width * height, seed);
  if (smooth) {
    const view = new DataView(bytes.buffer);
    for (let p = 0; p < width * height; p++) {
      view.setUint16(2 * p, ((p % width) * 411 + Math.floor(p / width) * 977) & 0xffff, true);
    }
  }
  return bytes;
}

/** The image one byte further into its block: an odd address, read from an aligned copy. */
function shifted(bytes) {
  const out = new Uint8Array(bytes.length + 1);
  out.set(bytes, 1);
  return out;
}

function roiList(next, count, width, height) {
  const bytes = new Uint8Array(4 + 16 * count);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, count, true);
  for (let k = 0; k < count; k++) {
    view.setUint32(4 + 16 * k, k, true);
    view.setFloat32(8 + 16 * k, ((next() % 1000) / 1000) * (width + 4) - 2, true);
    view.setFloat32(12 + 16 * k, ((next() % 1000) / 1000) * (height + 4) - 2, true);
    view.setFloat32(16 + 16 * k, (next() % 80) / 4, true);
  }
  return bytes;
}

function calls16() {
  const next = generator(1616);
  const shapes = [[1, 1], [3, 3], [17, 13], [64, 48], [129, 65], [300, 41]];
  const calls = [];
  shapes.forEach(([width, height], i) => {
    const gray = image16(width, height, 1600 + i, i % 2 === 1);
    const length = gray.length;
    for (let round = 0; round < 8; round++) {
      const ceiling = pick(next, [65535, 65535, 4095, 16383, 1, 60000, 0, 65536]);
      const polarity = pick(next, [0, 1]);
      const count = pick(next, [0, 1, 5, 17]);
      const rois = roiList(next, count, width, height);
      const radius = pick(next, [0, 3, 50]);
      const settings = settingsRecord({ quantMode: pick(next, [0, 1]), method: pick(next, [0, 1, 2]), radius, warn: pick(next, [5, 0]) });
      const capacity = 4 + 56 * count;
      const image = round % 4 === 3 ? shifted(gray) : gray;
      calls.push({ op: "tw_op_q16", args: [{ input: image }, length, width, height, ceiling, { input: rois }, rois.length, { input: settings }, 16, polarity, { output: capacity }, capacity] });
      const surfaceBytes = 4 * width * height;
      calls.push({ op: "tw_op_s16", args: [{ input: image }, length, width, height, ceiling, radius, polarity, { output: surfaceBytes }, surfaceBytes] });
    }
    calls.push({ op: "tw_op_p16", args: [{ input: gray }, length, width, height, 65535] });
    calls.push({ op: "tw_op_p16", args: [{ input: gray }, length, width, height, 0] });
    for (const method of [0, 1, 2, 3, 4]) {
      calls.push({ op: "tw_op_d16", args: [{ input: gray }, length, width, height, pick(next, [65535, 4095]), 0x3f800000, method % 2, method, { output: 16388 }, 16388] });
    }
    calls.push({ op: "tw_op_a16", args: [{ input: gray }, length, width, height, 65535, { output: 65584 }, 65584] });
    calls.push({ op: "tw_op_q16", args: [{ input: gray }, length - 1, width, height, 65535, { input: roiList(next, 1, width, height) }, 20, { input: settingsRecord() }, 16, 0, { output: 60 }, 60] });
  });
  return calls;
}

test("16-bit operations agree byte for byte", () => {
  const calls = calls16();
  const wasm = runInWasm(calls);
  const native = runNatively(calls);
  assert.equal(wasm.length, native.length);
  wasm.forEach((w, i) => assert.deepEqual(w, native[i], `call ${i} (${calls[i].op})`));
  const answered = wasm.filter((w, i) => calls[i].op === "tw_op_q16" && w.answer > 4).length;
  assert.ok(answered > 15, `${answered} calls answered results`);
});

// The kept surface: tw_op_qs16 with the surface tw_op_s16 wrote answers tw_op_q16's bytes.
test("tw_op_qs16 with the kept surface answers tw_op_q16's bytes", () => {
  const next = generator(77);
  const [width, height] = [90, 60];
  const gray = image16(width, height, 9, false);
  const calls = [];
  for (const polarity of [0, 1]) {
    for (const radius of [0, 4, 30]) {
      const rois = roiList(next, 6, width, height);
      const settings = settingsRecord({ quantMode: 1, method: 1, radius });
      const surfaceBytes = 4 * width * height;
      calls.push({ op: "tw_op_s16", args: [{ input: gray }, gray.length, width, height, 40000, radius, polarity, { output: surfaceBytes }, surfaceBytes] });
      calls.push({ op: "tw_op_q16", args: [{ input: gray }, gray.length, width, height, 40000, { input: rois }, rois.length, { input: settings }, 16, polarity, { output: 340 }, 340] });
      calls.push({ rois, settings, polarity });
    }
  }
  const runnable = calls.filter((c) => c.op);
  const answers = runInWasm(runnable);
  for (let k = 0; k < answers.length; k += 2) {
    const surface = answers[k].outputs[0];
    const { rois, settings, polarity } = calls[(k / 2) * 3 + 2];
    const [withSurface] = runInWasm([{ op: "tw_op_qs16", args: [{ input: gray }, gray.length, width, height, 40000, { input: rois }, rois.length, { input: settings }, 16, polarity, { input: surface }, surface.length, { output: 340 }, 340] }]);
    assert.equal(withSurface.answer, 340);
    assert.deepEqual(withSurface.outputs[0], answers[k + 1].outputs[0]);
  }
});
