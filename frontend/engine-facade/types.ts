// Domain types that cross the engine boundary.

export type Polarity = "dark-on-light" | "light-on-dark";

export type RoiType = "sample" | "standard";

/** One circular region of interest, in pixels of the current image. */
export interface Roi {
  id: number;
  cx: number;
  cy: number;
  radius: number;
  type: RoiType;
  label?: string;
}

export interface RoiResult {
  id: number;
  type: RoiType;
  mean: number;
  integratedDensity: number;
  background: number;
  corrected: number;
  relativePercent: number;
  saturated: boolean;
  saturatedPercent: number;
  rawIntDen: number;
  ctcf: number;
  od?: number;
}

export type QuantMode = "grayscale" | "od";
export type BackgroundMethod = "annular" | "rolling-ball";

export interface QuantSettings {
  quantMode: QuantMode;
  backgroundMethod: BackgroundMethod;
  /** Whole pixels, 5 to 200. */
  rollingBallRadius: number;
  saturationWarnPercent: number;
}

export type ThresholdMethod = "otsu" | "triangle" | "isodata" | "li" | "adaptive";

export interface DetectedDot {
  id: number;
  cx: number;
  cy: number;
  radius: number;
}

export interface GrayImage {
  width: number;
  height: number;
  /** width × height gray values, row-major, top row first. */
  data: Uint8Array;
}
