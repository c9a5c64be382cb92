// Images and calls shared by the detection tests.
import { instantiate } from "./engine.mjs";

export const SLIDER = [0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1];
export const METHOD = { otsu: 0, triangle: 1, isodata: 2, li: 3, adaptive: 4 };
export const DARK_ON_LIGHT = 0;
export const LIGHT_ON_DARK = 1;
export const DOT_LIST_CAPACITY = 4 + 1024 * 16;

/** The 32 bits of the nearest binary32 value. */
export function f32Bits(value) {
  const view = new DataView(new ArrayBuffer(4));
  view.setFloat32(0, value, true);
  return view.getUint32(0, true);
}

/** A gray image of one value, with helpers to paint rectangles and discs into it. */
export function image(width, height, value) {
  const pixels = new Uint8Array(width * height).fill(value);
  const img = {
    width, height, pixels,
    rect(x, y, w, h, v) {
      for (let yy = y; yy < y + h; yy++) for (let xx = x; xx < x + w; xx++) pixels[yy * width + xx] = v;
      return img;
    },
    pixel(x, y, v) {
      pixels[y * width + x] = v;
      return img;
    },
    disc(cx, cy, r, v) {
      for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) {
        if ((x - cx) ** 2 + (y - cy) ** 2 <= r * r) pixels[y * width + x] = v;
      }
      return img;
    },
    columns(profile) {
      for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) pixels[y * width + x] = profile(x);
      return img;
    },
  };
  return img;
}

/** Decodes a dot list; null when the engine answered 0. */
export function decodeDots(bytes, answer) {
  if (answer === 0) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, answer);
  const count = view.getUint32(0, true);
  return Array.from({ length: count }, (_, k) => ({
    id: view.getUint32(4 + 16 * k, true),
    cx: view.getFloat32(8 + 16 * k, true),
    cy: view.getFloat32(12 + 16 * k, true),
    radius: view.getFloat32(16 + 16 * k, true),
  }));
}

let shared;
/** Runs tw_op_d in one engine instance; answers the dots (null for an answer of 0). */
export function detect(img, { sensitivity = 1, polarity = DARK_ON_LIGHT, method = METHOD.otsu, capacity = DOT_LIST_CAPACITY } = {}) {
  shared ??= instantiate();
  const { exports: e, bytes, copyIn } = shared;
  const gray = copyIn(img.pixels);
  const out = e.tw_op_alloc(capacity) >>> 0;
  try {
    const answer = e.tw_op_d(gray, img.pixels.length, img.width, img.height, f32Bits(sensitivity), polarity, method, out, capacity) >>> 0;
    return decodeDots(bytes(out, capacity).slice(), answer);
  } finally {
    e.tw_op_free(out, capacity);
    e.tw_op_free(gray, img.pixels.length);
  }
}

/** tw_op_t over the bytes of an image. */
export function threshold(pixels, method) {
  shared ??= instantiate();
  const { exports: e, copyIn } = shared;
  const gray = copyIn(pixels);
  try {
    return e.tw_op_t(gray, pixels.length, method) >>> 0;
  } finally {
    e.tw_op_free(gray, pixels.length);
  }
}

/** Radius of the disc whose area is `area`, as the engine reports it (binary32). */
export function radiusOfArea(area) {
  return Math.fround(Math.sqrt(Math.fround(Math.fround(area) / Math.fround(Math.PI))));
}
