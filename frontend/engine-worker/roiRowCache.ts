// The rows of the last list measured on a held image, kept so that the next list, which mostly
// differs in one ROI (a drag step), has only its new ROIs measured by the engine.
//
// An ROI's row depends only on its record (id, centre, radius), the image, the polarity, the
// settings and the background surface, never on the other ROIs, except for `relativePercent`:
// each row's share of the strongest corrected signal in the list. That share is worked out here
// again over the whole list, with the engine's steps (binary32 for 8-bit images, binary64 rounded
// once for 16-bit ones), so the rows are the bytes the engine gives for the whole list at once.
import { float32Bits, polarityCode } from "../engine-facade/records";
import type { Polarity, QuantSettings, Roi, RoiResult } from "../engine-facade/types";

/** Everything a row depends on besides its ROI; rows are kept only while it stays the same. */
export interface RowContext {
  readonly image: number;
  readonly width: number;
  readonly height: number;
  /** The ceiling of a 16-bit image; null for an 8-bit one. */
  readonly ceiling: number | null;
  readonly polarity: Polarity;
  readonly settings: QuantSettings;
  /** The held background surface the rows were measured with, or null. */
  readonly surface: number | null;
}

/** Measures the given ROIs with the engine, one row each in their order. */
export type MeasureRois = (rois: readonly Roi[]) => RoiResult[];

export interface RoiRowCache {
  rows(context: RowContext, rois: readonly Roi[], measure: MeasureRois): RoiResult[];
  /** Forgets every row (the image or the surface they were measured on is gone). */
  clear(): void;
}

export function createRoiRowCache(): RoiRowCache {
  let contextKey = "";
  let kept = new Map<string, RoiResult>();

  return {
    rows(context, rois, measure) {
      const key = keyOfContext(context);
      if (key !== contextKey) {
        contextKey = key;
        kept = new Map();
      }
      const keys = rois.map(keyOfRoi);
      const missing: Roi[] = [];
      const missingKeys = new Set<string>();
      rois.forEach((roi, i) => {
        const roiKey = keys[i]!;
        if (kept.has(roiKey) || missingKeys.has(roiKey)) return;
        missingKeys.add(roiKey);
        missing.push(roi);
      });
      const measured = missing.length > 0 ? measure(missing) : [];
      if (measured.length !== missing.length) throw new Error("the engine measured no rows");
      const next = new Map<string, RoiResult>();
      for (const roiKey of keys) {
        const row = kept.get(roiKey);
        if (row) next.set(roiKey, row);
      }
      [...missingKeys].forEach((roiKey, i) => next.set(roiKey, measured[i]!));
      // Only the rows of this list are kept: a drag leaves no trail of old positions.
      kept = next;
      return withRelativePercent(
        keys.map((roiKey) => next.get(roiKey)!),
        context.ceiling !== null,
      );
    },

    clear() {
      contextKey = "";
      kept = new Map();
    },
  };
}

/**
 * Each row's `corrected` × 100 ÷ the list's strongest `corrected` as the engine computes it; 0
 * for every row when no row has a positive signal. For 8-bit images in binary32: the product is
 * rounded to binary32 first (binary32 operands make the double-precision product exact and the
 * quotient, rounded once more to binary32, correctly rounded). For 16-bit images in binary64
 * from the binary32 values, rounded once to binary32.
 */
function withRelativePercent(rows: readonly RoiResult[], wide: boolean): RoiResult[] {
  let strongest = 0;
  for (const row of rows) if (row.corrected > strongest) strongest = row.corrected;
  const share = wide
    ? (corrected: number) => Math.fround((corrected * 100) / strongest)
    : (corrected: number) => Math.fround(Math.fround(corrected * 100) / strongest);
  return rows.map((row) => ({
    ...row,
    relativePercent: strongest > 0 ? share(row.corrected) : 0,
  }));
}

/** The ROI as its engine record holds it: the id as a 32-bit word, the rest as binary32 bits. */
function keyOfRoi(roi: Roi): string {
  return `${roi.id >>> 0} ${float32Bits(roi.cx)} ${float32Bits(roi.cy)} ${float32Bits(roi.radius)}`;
}

function keyOfContext(context: RowContext): string {
  const { image, width, height, ceiling, polarity, settings, surface } = context;
  return JSON.stringify([
    image,
    width,
    height,
    ceiling,
    polarityCode(polarity),
    settings.quantMode,
    settings.backgroundMethod,
    settings.rollingBallRadius >>> 0,
    float32Bits(settings.saturationWarnPercent),
    surface,
  ]);
}
