// The messages between the interface thread and the engine worker. Only the engine client
// (./engineClient) posts requests and only the worker (../workspace/engine/engineWorker) answers them, one at a
// time in the order they came.
//
// Images are large and measured again and again, so the worker can hold them: an image sent
// with `hold: n` (or answered under a `hold` number) stays in engine memory as image n until
// a `release`, and later requests send `{ held: n }` instead of the bytes. Surfaces are held
// the same way under the number the client gave them.
import type {
  DetectedDot,
  FoundArray,
  Polarity,
  QuantSettings,
  Roi,
  RoiResult,
} from "../engine-facade/types";

/**
 * Image bytes, or a 16-bit image's values with its ceiling, sent along (and held as image
 * `hold` when it is not null), or a held image (which keeps its ceiling).
 */
export type ImageArgument =
  | { readonly bytes: Uint8Array | Uint8ClampedArray; readonly hold: number | null }
  | { readonly values: Uint16Array; readonly ceiling: number; readonly hold: number | null }
  | { readonly held: number };

/** An encoded image file, a decoded image, or its RGBA pixels. */
export type PixelsArgument =
  | { readonly file: Blob }
  | { readonly bitmap: ImageBitmap }
  | {
      readonly rgba: Uint8Array | Uint8ClampedArray;
      readonly width: number;
      readonly height: number;
    };

export interface Size {
  readonly width: number;
  readonly height: number;
}

/** Each request's arguments and what it answers. */
export interface EngineRequests {
  /** Loads the engine module from the given address; answers its version. */
  load: { args: [moduleUrl: string]; answer: number };
  version: { args: []; answer: number };
  /** The gray image is answered and also held as image `hold`. */
  rgbaToGrayscale: { args: [rgba: ImageArgument, size: Size, hold: number]; answer: Uint8Array };
  detectPolarity: { args: [gray: ImageArgument, size: Size]; answer: Polarity };
  detect: {
    args: [
      gray: ImageArgument,
      size: Size,
      sensitivity: number,
      polarity: Polarity,
      method: string,
    ];
    answer: DetectedDot[];
  };
  quantify: {
    args: [
      gray: ImageArgument,
      size: Size,
      rois: readonly Roi[],
      polarity: Polarity,
      settings: QuantSettings,
      surface: number | null,
    ];
    answer: RoiResult[];
  };
  findArray: { args: [gray: ImageArgument, size: Size]; answer: FoundArray };
  /** The workspace gray image (also held as image `hold`) and its polarity. */
  workspaceGray: {
    args: [pixels: PixelsArgument, hold: number];
    answer: { gray: Uint8Array; width: number; height: number; polarity: Polarity };
  };
  /** Makes surface `id`. */
  rollingBallSurface: {
    args: [gray: ImageArgument, size: Size, radius: number, polarity: Polarity, id: number];
    answer: null;
  };
  freeSurface: { args: [id: number]; answer: null };
  release: { args: [images: readonly number[]]; answer: null };
}

export type Method = keyof EngineRequests;

export type Request = {
  [M in Method]: {
    readonly id: number;
    readonly method: M;
    readonly args: EngineRequests[M]["args"];
  };
}[Method];

/** `memoryBytes` is the engine memory's size after the request, for the benchmarks. */
export type Answer =
  | {
      readonly id: number;
      readonly ok: true;
      readonly value: unknown;
      readonly memoryBytes: number;
      readonly took: number;
    }
  | {
      readonly id: number;
      readonly ok: false;
      readonly error: string;
      readonly memoryBytes: number;
      readonly took: number;
    };
