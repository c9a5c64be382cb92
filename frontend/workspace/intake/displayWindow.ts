// The display window of a raw scan: the black and white points between which its 16-bit values
// are spread over the 256 levels of the screen. Values at or below black show black, at or above
// white show white. It changes what is shown only: the values measured stay as the file has them.

import type { DisplayWindow } from "../model/rawScan";

export type { DisplayWindow };

/** The share of pixels left out at each end by the automatic window: 0.1 % of them. */
const AUTO_TAIL = 0.001;

/** How many pixels have each 16-bit value. */
export function histogram16(values: Uint16Array): Uint32Array {
  const counts = new Uint32Array(65536);
  for (let i = 0; i < values.length; i++) counts[values[i]!]!++;
  return counts;
}

/**
 * The window from the data: black at the 0.1th and white at the 99.9th percentile of the values
 * (the smallest value with at least that share of the pixels at or below it), so that a few hot
 * or dead pixels do not set the range. A window of one value is widened to two.
 */
export function autoWindow(counts: Uint32Array): DisplayWindow {
  let total = 0;
  for (const count of counts) total += count;
  const black = percentileValue(counts, Math.max(1, Math.ceil(total * AUTO_TAIL)));
  const white = percentileValue(counts, Math.max(1, Math.ceil(total * (1 - AUTO_TAIL))));
  return validWindow({ black, white });
}

function percentileValue(counts: Uint32Array, rank: number): number {
  let seen = 0;
  for (let value = 0; value < counts.length; value++) {
    seen += counts[value]!;
    if (seen >= rank) return value;
  }
  return counts.length - 1;
}

/** Whole values within 0..65535 with white above black, as typed values may not be. */
export function validWindow({ black, white }: DisplayWindow): DisplayWindow {
  const b = Math.min(65534, Math.max(0, Math.round(black)));
  const w = Math.min(65535, Math.max(0, Math.round(white)));
  return w > b ? { black: b, white: w } : { black: b, white: b + 1 };
}

/** The screen level of each 16-bit value through the window, rounded. */
export function windowLevels({ black, white }: DisplayWindow): Uint8Array {
  const levels = new Uint8Array(65536);
  const scale = 255 / (white - black);
  for (let value = 0; value < levels.length; value++) {
    const level = Math.round((value - black) * scale);
    levels[value] = level < 0 ? 0 : level > 255 ? 255 : level;
  }
  return levels;
}

/** Rows `from` to `to` (not included) of the gray values as opaque RGBA through `levels`. */
export function windowedRows(
  values: Uint16Array,
  width: number,
  levels: Uint8Array,
  from: number,
  to: number,
): Uint8ClampedArray<ArrayBuffer> {
  const rgba = new Uint8ClampedArray((to - from) * width * 4);
  // A whole pixel at a time: the four bytes of each level's pixel, read as one word.
  const pixels = new Uint32Array(rgba.buffer);
  const words = new Uint32Array(256);
  const bytes = new Uint8Array(words.buffer);
  for (let level = 0; level < 256; level++) bytes.set([level, level, level, 255], 4 * level);
  for (let i = from * width, j = 0; i < to * width; i++, j++)
    pixels[j] = words[levels[values[i]!]!]!;
  return rgba;
}
