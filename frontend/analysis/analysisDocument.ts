// The analysis as the file holds it (see FORMAT.md), and its conversions to and from the snapshot.
// Both conversions name every field, so the file's fields come out in the documented order and the
// reader passes on only the fields it knows (a later minor version may add others).
import type { RoiResult } from "../engine-facade/types";
import {
  ANALYSIS_FORMAT_NAME,
  ANALYSIS_FORMAT_VERSION,
  analysisRoi,
  type AnalysisSettings,
  type AnalysisSnapshot,
  type CropRecord,
  type SourceEncoding,
} from "./analysisSnapshot";

export interface AnalysisDocument extends Omit<AnalysisSnapshot, "image"> {
  readonly format: typeof ANALYSIS_FORMAT_NAME;
  /** "major.minor". */
  readonly formatVersion: string;
  readonly image: {
    readonly width: number;
    readonly height: number;
    /** A raw scan's ceiling, from format 1.1. */
    readonly ceiling?: number;
    /** SHA-256 of the PNG bytes, 64 lower-case hex digits. */
    readonly sha256: string;
    /** The PNG bytes in base64. */
    readonly png: string;
  };
}

/**
 * The version a snapshot is written as: the newest when it has a field of 1.1 (a raw scan's
 * ceiling, the source's encoding); 1.0 otherwise, so that such a file is the very one written
 * before them.
 */
export function writtenFormatVersion(snapshot: AnalysisSnapshot): string {
  const older = snapshot.image.ceiling === undefined && snapshot.source.encoding === undefined;
  const minor = older ? 0 : ANALYSIS_FORMAT_VERSION.minor;
  return `${ANALYSIS_FORMAT_VERSION.major}.${minor}`;
}

export function toDocument(
  snapshot: AnalysisSnapshot,
  pngSha256: string,
  pngBase64: string,
): AnalysisDocument {
  const { image } = snapshot;
  return {
    format: ANALYSIS_FORMAT_NAME,
    formatVersion: writtenFormatVersion(snapshot),
    ...copyRecords(snapshot),
    image: { ...imageSize(image), sha256: pngSha256, png: pngBase64 },
    ...copyLists(snapshot),
  };
}

/** The snapshot of a document that passed the schema and value checks, with the PNG's bytes. */
export function fromDocument(document: AnalysisDocument, png: Uint8Array): AnalysisSnapshot {
  const { image } = document;
  return {
    ...copyRecords(document),
    image: { ...imageSize(image), png },
    ...copyLists(document),
  };
}

/** The image's size, and its ceiling when it is a raw scan. */
function imageSize(image: { width: number; height: number; ceiling?: number }) {
  const { width, height, ceiling } = image;
  return { width, height, ...(ceiling !== undefined && { ceiling }) };
}

type Shared = Omit<AnalysisSnapshot, "image">;

function copyRecords(
  from: Shared,
): Pick<Shared, "quorvelVersion" | "engineVersion" | "createdAt" | "source" | "preparation"> {
  const { source, preparation } = from;
  return {
    quorvelVersion: from.quorvelVersion,
    engineVersion: from.engineVersion,
    createdAt: from.createdAt,
    source: {
      name: source.name,
      size: source.size,
      sha256: source.sha256,
      ...(source.encoding && { encoding: copyEncoding(source.encoding) }),
    },
    preparation: {
      originalWidth: preparation.originalWidth,
      originalHeight: preparation.originalHeight,
      downscaled: preparation.downscaled,
      rotationAngle: preparation.rotationAngle,
      crop: preparation.crop && copyCrop(preparation.crop),
    },
  };
}

function copyLists(from: Shared): Pick<Shared, "rois" | "groups" | "settings" | "results"> {
  return {
    rois: from.rois.map(analysisRoi),
    groups: [...from.groups],
    settings: copySettings(from.settings),
    // The group summary is the experiment's record; it is kept whole.
    results: { rows: from.results.rows.map(copyResultRow), groups: [...from.results.groups] },
  };
}

function copyEncoding({ format, bitDepth, levelsMissing }: SourceEncoding): SourceEncoding {
  return { format, bitDepth, ...(levelsMissing !== undefined && { levelsMissing }) };
}

const copyCrop = ({ x, y, width, height }: CropRecord): CropRecord => ({ x, y, width, height });

function copySettings(settings: AnalysisSettings): AnalysisSettings {
  const { detection } = settings;
  return {
    polarity: settings.polarity,
    quantMode: settings.quantMode,
    backgroundMethod: settings.backgroundMethod,
    rollingBallRadius: settings.rollingBallRadius,
    rollingBallAuto: settings.rollingBallAuto,
    saturationWarnPercent: settings.saturationWarnPercent,
    detection: {
      sensitivity: detection.sensitivity,
      enhanceFaint: detection.enhanceFaint,
      thresholdMethod: detection.thresholdMethod,
      margin: detection.margin,
      defaultRadius: detection.defaultRadius,
      includeEmptyPositions: detection.includeEmptyPositions,
    },
    groupReference: settings.groupReference,
    groupQuantity: settings.groupQuantity,
    curveModel: settings.curveModel,
    amountUnit: settings.amountUnit,
  };
}

function copyResultRow(row: RoiResult): RoiResult {
  const { id, type, mean, integratedDensity, background, corrected, relativePercent, saturated } =
    row;
  const { saturatedPercent, rawIntDen, ctcf, od } = row;
  return {
    id,
    type,
    mean,
    integratedDensity,
    background,
    corrected,
    relativePercent,
    saturated,
    saturatedPercent,
    rawIntDen,
    ctcf,
    ...(od !== undefined && { od }),
  };
}
