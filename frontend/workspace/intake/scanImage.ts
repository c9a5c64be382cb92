// Raw scans and TIFF files as images of the workspace: decoded by our own readers in the file
// worker (here where there is none, as in the engine worker), and shown again through another
// display window. A TIFF page other than the first is asked for by a "page" parameter of the
// file's type ("image/tiff;page=2"), which the history keeps with the file.
import type { Gray16Image } from "../../engine-facade/types";
import type { PreparedImage } from "../model/image";
import type { RawScan } from "../model/rawScan";
import { autoWindow, histogram16, type DisplayWindow } from "./displayWindow";
import {
  fileWorkerAvailable,
  FileWorkerUnavailableError,
  scanInWorker,
  windowInWorker,
  type DecodedScanImage,
} from "./fileWorkerClient";
import {
  decodedByOurReaders,
  decodeRefusal,
  encodedImageKind,
  imageFileStructure,
  ImageRefusedError,
} from "./imageFileStructure";
import { scanImageHere, windowBitmap } from "./scanBitmap";

/** The page a file's type asks for: its "page" parameter, from 0. */
export function pageOfType(type: string): number {
  const page = /;\s*page=(\d+)/i.exec(type)?.[1];
  return page === undefined ? 0 : Number(page);
}

/** The type of page `page` of a file of this type. */
export function typeOfPage(type: string, page: number): string {
  const base = type.replace(/;\s*page=\d+/i, "") || "image/tiff";
  return page === 0 ? base : `${base};page=${page}`;
}

/**
 * The image of a file our readers take (TIFF, 16-bit PNG), or null for any other, which the
 * platform decodes. Refused files throw ImageRefusedError before anything is decoded.
 */
export async function scanImage(file: Blob, bytes: Uint8Array): Promise<PreparedImage | null> {
  // JPEG and 8-bit PNG are told by their first bytes, without reading their structure twice.
  const kind = encodedImageKind(bytes);
  if (kind !== "tiff" && !(kind === "png" && bytes[24] === 16)) return null;
  const page = pageOfType(file.type);
  const structure = imageFileStructure(bytes, page);
  if (!structure || !decodedByOurReaders(structure)) return null;
  const refusal = decodeRefusal(structure);
  if (refusal) throw new ImageRefusedError(refusal);
  const { bitmap, raw } = await decodedScanImage(file, bytes, page);
  return { source: bitmap, width: bitmap.width, height: bitmap.height, file, ...(raw && { raw }) };
}

async function decodedScanImage(
  file: Blob,
  bytes: Uint8Array,
  page: number,
): Promise<DecodedScanImage> {
  if (fileWorkerAvailable()) {
    try {
      return await scanInWorker(file, page);
    } catch (error) {
      if (!(error instanceof FileWorkerUnavailableError)) throw error;
      console.error("The file worker did not start; decoding here:", error);
    }
  }
  return scanImageHere(bytes, page);
}

/** The raw scan shown through another display window, drawn away from the interface. */
export async function windowedScan(gray: Gray16Image, window: DisplayWindow): Promise<ImageBitmap> {
  if (fileWorkerAvailable()) {
    try {
      return await windowInWorker(gray, window);
    } catch (error) {
      if (!(error instanceof FileWorkerUnavailableError)) throw error;
    }
  }
  return windowBitmap(gray, window);
}

/** A raw scan with the gray values it now shows (turned, cropped, down-scaled), redrawn. */
export async function rawScanImage(
  scan: RawScan,
  gray: Gray16Image,
  file?: Blob,
): Promise<PreparedImage> {
  const window = scan.window ?? autoWindow(histogram16(gray.data));
  const bitmap = await windowedScan(gray, window);
  return {
    source: bitmap,
    width: gray.width,
    height: gray.height,
    ...(file && { file }),
    raw: { ...scan, gray, window },
  };
}
