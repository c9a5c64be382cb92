// Decoding the files our own readers take (TIFF, 16-bit PNG) into what the workspace shows and
// measures. A 16-bit or floating-point image is a raw scan: its 16-bit gray values, the facts the
// interface shows about it and the automatic display window. An 8-bit TIFF is not: its samples
// become ordinary 8-bit pixels, measured like the same pixels in a PNG.
import type { Gray16Image } from "../../engine-facade/types";
import type { RawScan } from "../model/rawScan";
import { autoWindow, histogram16, type DisplayWindow } from "./displayWindow";
import { downscaleGray16 } from "./grayResample";
import {
  decodeRefusal,
  imageFileStructure,
  ImageRefusedError,
  type ImageFileStructure,
} from "./imageFileStructure";
import { downscaledSize } from "./imageGeometry";
import { png16Pixels } from "./png16Pixels";
import { grayOfFloat, rawCeiling } from "./rawScanRules";
import { TiffDataError, tiffPixels } from "./tiffPixels";
import { tiffStructure, type TiffPage } from "./tiffStructure";

export type DecodedScan =
  | { kind: "raw"; scan: RawScan }
  | { kind: "eightBit"; width: number; height: number; samples: Uint8Array; channels: 1 | 3 };

/**
 * Decodes page `page` (from 0; a PNG has only page 0) of a TIFF or 16-bit PNG file. Files that
 * must not be decoded throw ImageRefusedError before any pixel memory is taken, as do strips
 * that are cut off or damaged and floating-point values outside both readings. A raw scan wider
 * or taller than the analysed bound is down-scaled by area, as the workspace would down-scale it.
 */
export function decodeScan(bytes: Uint8Array, page = 0): DecodedScan {
  const structure = imageFileStructure(bytes, page);
  const refusal = decodeRefusal(structure);
  if (refusal) throw new ImageRefusedError(refusal);
  const checked = structure!;
  if (checked.kind === "png") return rawScan(pngValues(bytes, checked), checked);
  const tiff = tiffStructure(bytes)!;
  const tiffPage = tiff.pages[page] as TiffPage;
  let pixels;
  try {
    pixels = tiffPixels(bytes, tiff.littleEndian, tiffPage);
  } catch (error) {
    if (error instanceof TiffDataError)
      throw new ImageRefusedError({ reason: "damaged", kind: "tiff" });
    throw error;
  }
  const { width, height } = tiffPage;
  if (pixels.kind === "eightBit") {
    const { samples, channels } = pixels;
    return { kind: "eightBit", width, height, samples, channels };
  }
  const values = pixels.kind === "float" ? grayOfFloat(pixels.values) : pixels.values;
  if (!values) throw new ImageRefusedError({ reason: "unsupported", feature: "floatRange" });
  return rawScan(
    {
      width,
      height,
      values,
      bitsPerSample: tiffPage.bitsPerSample,
      sampleFormat: tiffPage.sampleFormat,
      ...(tiffPage.maxSampleValue !== undefined && { declaredMax: tiffPage.maxSampleValue }),
    },
    checked,
  );
}

interface ScanValues {
  width: number;
  height: number;
  values: Uint16Array;
  bitsPerSample: number;
  sampleFormat: "unsigned" | "float";
  declaredMax?: number;
}

function pngValues(bytes: Uint8Array, structure: ImageFileStructure): ScanValues {
  let decoded;
  try {
    decoded = png16Pixels(bytes);
  } catch {
    throw new ImageRefusedError({ reason: "damaged", kind: "png" });
  }
  const bits = structure.significantBits;
  return {
    ...decoded,
    bitsPerSample: 16,
    sampleFormat: "unsigned",
    ...(bits !== undefined && bits >= 1 && bits < 16 && { declaredMax: 2 ** bits - 1 }),
  };
}

function rawScan(scan: ScanValues, structure: ImageFileStructure): DecodedScan {
  let min = 65535;
  let max = 0;
  const { values } = scan;
  for (let i = 0; i < values.length; i++) {
    const value = values[i]!;
    if (value < min) min = value;
    if (value > max) max = value;
  }
  let gray: Gray16Image = {
    width: scan.width,
    height: scan.height,
    data: scan.values,
    ceiling: rawCeiling({ ...scan, max }),
  };
  const smaller = downscaledSize(scan.width, scan.height);
  if (smaller) gray = downscaleGray16(gray, smaller);
  const window: DisplayWindow = autoWindow(histogram16(gray.data));
  return {
    kind: "raw",
    scan: {
      gray,
      format: structure.kind === "png" ? "png" : "tiff",
      bitsPerSample: scan.bitsPerSample,
      sampleFormat: scan.sampleFormat,
      min,
      max,
      pageCount: structure.pageCount ?? 1,
      page: structure.page ?? 0,
      window,
    },
  };
}
