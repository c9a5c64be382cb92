// An analysis as the interface hands it to the writer and gets it back from the reader: plain data,
// no state or platform objects. The file adds the format name, its version and the image's SHA-256,
// and carries the PNG as base64 (see FORMAT.md).
import type {
  BackgroundMethod,
  Polarity,
  QuantMode,
  RoiResult,
  RoiType,
} from "../engine-facade/types";
import type { MeasuredQuantity } from "../experiment/measuredQuantity";

export const ANALYSIS_FORMAT_NAME = "quorvel-analysis";

/**
 * The newest version this module writes; files of the same major version and any minor version
 * are read. A file that records neither a ceiling nor its source's encoding is written as 1.0, as
 * before raw scans; one with either needs 1.1.
 */
export const ANALYSIS_FORMAT_VERSION = { major: 1, minor: 1 } as const;

export const ANALYSIS_FILE_EXTENSION = ".quorvel";
export const ANALYSIS_MEDIA_TYPE = "application/json";

/** Files larger than this are neither read nor written (64 MiB; a file of exactly this size passes). */
export const ANALYSIS_SIZE_LIMIT_BYTES = 64 * 1024 * 1024;

/** The original file the prepared image was made from. */
export interface SourceFileRecord {
  readonly name: string;
  /** Bytes. */
  readonly size: number;
  /** SHA-256 of the file's bytes, 64 lower-case hex digits. */
  readonly sha256: string;
  /** How it stores its pixels, from format 1.1; absent in older files and where it is not known. */
  readonly encoding?: SourceEncoding;
}

/** An original file's format and bit depth, as the figure's strip shows them. */
export interface SourceEncoding {
  readonly format: "jpeg" | "png" | "tiff";
  /** Bits per sample: 8, 16, or 32 for floating point. */
  readonly bitDepth: number;
  /**
   * For an 8-bit PNG whose levels were read: true when the histogram shows levels missing (the
   * image was stretched after capture). Absent where they were not read.
   */
  readonly levelsMissing?: boolean;
}

/** A crop as applied, in pixels of the rotated image. */
export interface CropRecord {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** How the prepared image was made from the original. A record for the reader; it is not replayed. */
export interface PreparationRecord {
  /** The decoded size before down-scaling. */
  readonly originalWidth: number;
  readonly originalHeight: number;
  /** True when the longer side was reduced to the analysed bound. */
  readonly downscaled: boolean;
  /** Degrees in [0, 360). */
  readonly rotationAngle: number;
  readonly crop: CropRecord | null;
}

/** The image the ROIs and results refer to, as lossless PNG bytes. */
export interface PreparedImageRecord {
  readonly width: number;
  readonly height: number;
  /**
   * A raw scan's ceiling (1 to 65535): the PNG is then 16-bit gray and holds the values measured.
   * Absent for an 8-bit image.
   */
  readonly ceiling?: number;
  readonly png: Uint8Array;
}

export interface AnalysisRoi {
  readonly id: number;
  readonly cx: number;
  readonly cy: number;
  readonly radius: number;
  readonly type: RoiType;
  readonly label?: string;
  readonly group?: string;
  /** Amount of a standard, in `settings.amountUnit`. */
  readonly amount?: number;
}

export type DetectionThresholdMethod = "otsu" | "triangle" | "li" | "isodata";
export type CurveModel = "linear" | "linear-origin" | "four-parameter-logistic";

export interface DetectionSettingsRecord {
  readonly sensitivity: number;
  readonly enhanceFaint: boolean;
  readonly thresholdMethod: DetectionThresholdMethod;
  /** The band along the image edges, as a fraction of each side. */
  readonly margin: number;
  /** Radius of ROIs added later. */
  readonly defaultRadius: number;
  readonly includeEmptyPositions: boolean;
}

export interface AnalysisSettings {
  readonly polarity: Polarity;
  readonly quantMode: QuantMode;
  readonly backgroundMethod: BackgroundMethod;
  /** Whole pixels, 5 to 200. */
  readonly rollingBallRadius: number;
  readonly rollingBallAuto: boolean;
  readonly saturationWarnPercent: number;
  readonly detection: DetectionSettingsRecord;
  /** The group the others are compared with; null for the default (the first group). */
  readonly groupReference: string | null;
  readonly groupQuantity: MeasuredQuantity;
  readonly curveModel: CurveModel;
  readonly amountUnit: string;
}

export interface AnalysisResults {
  /** The engine's rows, numbers exactly as computed. */
  readonly rows: readonly RoiResult[];
  /** The group summary as computed; stored for the record, its shape belongs to the experiment. */
  readonly groups: readonly object[];
}

export interface AnalysisSnapshot {
  /** The application version that wrote the file. */
  readonly quorvelVersion: string;
  /** The engine's answer to its version operation. */
  readonly engineVersion: number;
  /** ISO 8601 in UTC, e.g. `new Date().toISOString()`. */
  readonly createdAt: string;
  readonly source: SourceFileRecord;
  readonly preparation: PreparationRecord;
  readonly image: PreparedImageRecord;
  readonly rois: readonly AnalysisRoi[];
  /** Group names in display order, each once; may name a group that has no member. */
  readonly groups: readonly string[];
  readonly settings: AnalysisSettings;
  readonly results: AnalysisResults;
}

/** The record of an ROI: optional fields are left out when absent, never written as null. */
export function analysisRoi(roi: AnalysisRoi): AnalysisRoi {
  const { id, cx, cy, radius, type, label, group, amount } = roi;
  return {
    id,
    cx,
    cy,
    radius,
    type,
    ...(label !== undefined && { label }),
    ...(group !== undefined && { group }),
    ...(amount !== undefined && { amount }),
  };
}
