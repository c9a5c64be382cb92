// The image being analysed, as the workspace holds it, and the rectangle drawn to crop it.
import type { RawScan } from "./rawScan";

/** A decoded image ready to be drawn, and its size in pixels. */
export interface PreparedImage {
  readonly source: CanvasImageSource;
  readonly width: number;
  readonly height: number;
  /** The encoded file it was decoded from, when there is one (handed to the engine worker). */
  readonly file?: Blob;
  /**
   * A raw scan (16-bit or floating-point file): the values measured. `source` then shows them
   * through the display window and is never measured.
   */
  readonly raw?: RawScan;
}

/** As drawn with the pointer, in image pixels: fractional and not clamped to the image. */
export interface CropRect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}
