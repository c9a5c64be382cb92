// Builders and readers for the quantification tests: ROI lists, settings records, result
// lists, and one tw_op_q call on a fresh engine with every block freed afterwards.
import { instantiate } from "./engine.mjs";

export const RESULT_BYTES = 56;
export const OD_ABSENT_BITS = 0x7fc00000;

/** rois: [{ id, cx, cy, r }] → the ROI list bytes. */
export function roiList(rois) {
  const bytes = new Uint8Array(4 + 16 * rois.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, rois.length, true);
  rois.forEach(({ id, cx, cy, r }, k) => {
    view.setUint32(4 + 16 * k, id, true);
    view.setFloat32(8 + 16 * k, cx, true);
    view.setFloat32(12 + 16 * k, cy, true);
    view.setFloat32(16 + 16 * k, r, true);
  });
  return bytes;
}

export function settingsRecord({ quantMode = 0, method = 0, radius = 0, warn = 5 } = {}) {
  const bytes = new Uint8Array(16);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, quantMode, true);
  view.setUint32(4, method, true);
  view.setUint32(8, radius, true);
  view.setFloat32(12, warn, true);
  return bytes;
}

/** Every field of every record, with the raw OD bits and the reserved bytes. */
export function decodeResults(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const count = view.getUint32(0, true);
  return Array.from({ length: count }, (_, k) => {
    const at = 4 + RESULT_BYTES * k;
    const f32 = (offset) => view.getFloat32(at + offset, true);
    return {
      id: view.getUint32(at, true),
      type: view.getUint32(at + 4, true),
      mean: f32(8),
      integratedDensity: f32(12),
      background: f32(16),
      corrected: f32(20),
      relativePercent: f32(24),
      saturated: view.getUint8(at + 28),
      saturatedPercent: f32(32),
      rawIntDen: f32(36),
      ctcf: f32(40),
      od: f32(44),
      odBits: view.getUint32(at + 44, true),
      reserved: [...bytes.subarray(at + 29, at + 32), ...bytes.subarray(at + 48, at + 56)],
    };
  });
}

/** A gray image of the given size from a function of (x, y). */
export function grayImage(width, height, valueAt) {
  const gray = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) gray[y * width + x] = valueAt(x, y);
  }
  return gray;
}

/**
 * One tw_op_q call. Inputs are copied into blocks of their own lengths (at least one byte,
 * so that an empty image still has a pointer); lengths may be overridden to test the
 * argument checks, and `nullPointer` ("gray", "rois", "settings" or "out") passes that
 * pointer as 0. The output block starts filled with 0xA5.
 */
export function quantify({
  engine = instantiate(), gray, width, height, rois = [], settings = settingsRecord(),
  polarity = 0, capacity, roiBytes, grayLength, roisLength, settingsLength, nullPointer,
}) {
  const { exports: e, bytes } = engine;
  const list = roiBytes ?? roiList(rois);
  const outCapacity = capacity ?? 4 + RESULT_BYTES * Math.max(rois.length, 1);
  const taken = [];
  const block = (data) => {
    const size = Math.max(data.length, 1);
    const pointer = e.tw_op_alloc(size) >>> 0;
    bytes(pointer, data.length).set(data);
    taken.push([pointer, size]);
    return pointer;
  };
  const grayAt = block(gray);
  const listAt = block(list);
  const settingsAt = block(settings);
  const outSize = Math.max(outCapacity, 1);
  const out = e.tw_op_alloc(outSize) >>> 0;
  taken.push([out, outSize]);
  bytes(out, outSize).fill(0xa5);
  const pointer = (name, at) => (name === nullPointer ? 0 : at);
  const answer = e.tw_op_q(
    pointer("gray", grayAt), grayLength ?? gray.length, width, height,
    pointer("rois", listAt), roisLength ?? list.length,
    pointer("settings", settingsAt), settingsLength ?? settings.length, polarity,
    pointer("out", out), outCapacity,
  ) >>> 0;
  const written = bytes(out, outSize).slice();
  for (const [pointer, size] of taken) e.tw_op_free(pointer, size);
  return { answer, written, results: answer >= 4 ? decodeResults(written.subarray(0, answer)) : [] };
}
