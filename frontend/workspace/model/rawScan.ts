// A raw scan as its file holds it: the 16-bit gray image measured in the file's own units, and
// what the interface says about it beside the image name.
import type { Gray16Image } from "../../engine-facade/types";

export interface RawScan {
  /** The full-resolution values the numbers come from. */
  readonly gray: Gray16Image;
  readonly format: "tiff" | "png";
  /** As the file stores a sample: 16 (unsigned) or 32 (floating point). */
  readonly bitsPerSample: number;
  readonly sampleFormat: "unsigned" | "float";
  /** The smallest and largest value in the image. */
  readonly min: number;
  readonly max: number;
  /** Pages in the file and the one shown, from 0. */
  readonly pageCount: number;
  readonly page: number;
  /** The display window `source` shows the values through; the automatic one at decoding. */
  readonly window?: DisplayWindow;
}

/** Black and white points of a raw scan's display: 16-bit values, white above black. */
export interface DisplayWindow {
  readonly black: number;
  readonly white: number;
}
