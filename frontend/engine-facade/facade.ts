// The engine as the interface thread holds it: the typed operations of the engine module, each
// answering a promise. The module runs in the engine worker (../engine-worker), so no call
// holds the interface thread, and calls are answered in the order they were made. A call the
// engine could not complete (working memory exhausted, the worker lost) rejects.
//
// A gray image is given as its 8-bit values, or as a raw scan's 16-bit values with its ceiling
// (a Gray16Image is one), which the engine measures with its 16-bit operations in the image's
// own units.
import {
  isGray16,
  type AnyGrayImage,
  type DetectedDot,
  type FoundArray,
  type Gray16Image,
  type GrayImage,
  type Polarity,
  type QuantSettings,
  type Roi,
  type RoiResult,
} from "./types";

/** A gray image's values as the engine takes them: 8-bit, or 16-bit with their ceiling. */
export type GrayPixels = Uint8Array | Pick<Gray16Image, "data" | "ceiling">;

/** The values of a gray image of either depth, as the engine takes them. */
export function grayPixels(image: AnyGrayImage): GrayPixels {
  return isGray16(image) ? image : image.data;
}

/** RGBA pixels, row-major, 4 bytes a pixel. */
export interface RgbaPixels {
  readonly data: Uint8ClampedArray | Uint8Array;
  readonly width: number;
  readonly height: number;
}

/** A rolling-ball surface kept by the engine for one image, radius and polarity. */
export interface SurfaceHandle {
  readonly id: number;
  readonly radius: number;
  readonly polarity: Polarity;
}

export interface EngineFacade {
  version(): Promise<number>;
  rgbaToGrayscale(
    rgba: Uint8Array | Uint8ClampedArray,
    width: number,
    height: number,
  ): Promise<Uint8Array>;
  detectPolarity(gray: GrayPixels, width: number, height: number): Promise<Polarity>;
  detect(
    gray: GrayPixels,
    width: number,
    height: number,
    sensitivity: number,
    polarity: Polarity,
    method: string,
  ): Promise<DetectedDot[]>;
  quantify(
    gray: GrayPixels,
    width: number,
    height: number,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
  ): Promise<RoiResult[]>;
  /** The printed array of dots; rows and columns 0 when the image shows none. */
  findArray(gray: GrayPixels, width: number, height: number): Promise<FoundArray>;
  /**
   * The workspace's own gray image (luma, halves up) and its border-band polarity, as an
   * install makes them, of an encoded image file (decoded in the worker as the interface
   * decodes it), a decoded image or RGBA pixels; the pixels are read in the worker as a 2-D
   * canvas reads them. A bitmap is closed and an RGBA buffer unusable after. Rejects when the
   * worker cannot decode or read the image.
   */
  workspaceGray(
    pixels: Blob | ImageBitmap | RgbaPixels,
  ): Promise<{ gray: GrayImage; polarity: Polarity }>;
  /** Makes the rolling-ball surface of the gray image and keeps it in the engine. */
  rollingBallSurface(
    gray: GrayPixels,
    width: number,
    height: number,
    radius: number,
    polarity: Polarity,
  ): Promise<SurfaceHandle>;
  /** `quantify` with a surface made for this image, `settings.rollingBallRadius` and polarity. */
  quantifyWithSurface(
    gray: GrayPixels,
    width: number,
    height: number,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
    surface: SurfaceHandle,
  ): Promise<RoiResult[]>;
  /** Gives the surface's memory back to the engine. */
  freeSurface(surface: SurfaceHandle): void;
}
