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
  /** Name of the experimental group the ROI belongs to; not sent to the engine. */
  group?: string;
  /** Known amount of a standard, in the unit the user chose; not sent to the engine. */
  amount?: number;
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

/**
 * A raw scan's gray image: 16-bit values in the instrument's own units, up to its ceiling (the
 * file's MaxSampleValue or 2^bits − 1, else 65535). Measured by the engine's 16-bit operations.
 */
export interface Gray16Image {
  width: number;
  height: number;
  /** width × height values, row-major, top row first. */
  data: Uint16Array;
  /** The largest value the instrument can record: 1 to 65535. */
  ceiling: number;
}

/** The gray image measured: 8-bit, or a raw scan's 16-bit values in their own units. */
export type AnyGrayImage = GrayImage | Gray16Image;

export function isGray16(image: AnyGrayImage): image is Gray16Image {
  return "ceiling" in image;
}

export interface Point {
  x: number;
  y: number;
}

/** One node of a found array: row 0 is the top row, column 0 the leftmost. */
export interface ArrayNode {
  row: number;
  column: number;
  /** The dot's refined centre; the lattice node where no dot was found. */
  cx: number;
  cy: number;
  /** How far the node stands out from its surroundings, gray levels. */
  score: number;
  present: boolean;
}

/** The printed array found in a gray image; `rows` and `columns` are 0 when there is none. */
export interface FoundArray {
  rows: number;
  columns: number;
  /** The polarity the dots themselves show. */
  polarity: Polarity;
  /** Node (row 0, column 0); node (r, c) lies at origin + c × columnStep + r × rowStep. */
  origin: Point;
  columnStep: Point;
  rowStep: Point;
  /** The dots' common radius, pixels. */
  radius: number;
  /** The score a node needs to hold a dot. */
  threshold: number;
  presentCount: number;
  /** rows × columns nodes, row by row. */
  nodes: ArrayNode[];
}
