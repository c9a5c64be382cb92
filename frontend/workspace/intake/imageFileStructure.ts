// What a PNG, JPEG or TIFF file says about itself before it is decoded: the pixel size it
// declares, and whether its structure runs to its end marker. Only 8-bit PNG and JPEG content is
// ever handed to the platform's decoder, whatever the file's name or type says; TIFF files and
// 16-bit PNGs (raw scans) are decoded by our own readers. An image whose decoded pixels would take
// too much memory is refused, and so is a cut-off file, which the platform would otherwise decode
// in part and show with a blank remainder.
import type { JpegDataDamage } from "./jpegDataDamage";
import { chunksInside, isTiff, tiffStructure, type TiffFeature } from "./tiffStructure";

/** Images with more pixels than this are not decoded: 100 megapixels, 400 MB of RGBA. */
export const MAX_DECODED_PIXELS = 100_000_000;

export interface DeclaredSize {
  width: number;
  height: number;
}

export type ImageFileKind = "png" | "jpeg" | "tiff";

export interface ImageFileStructure {
  kind: ImageFileKind;
  size: DeclaredSize;
  /** The file reaches its end marker (IEND, EOI) without running out of bytes. */
  complete: boolean;
  /**
   * A JPEG file with a second frame header (SOF). Its size is the first one's, by which the
   * decoder sizes its buffers; a file with two frames cannot be decoded as one image anyway.
   */
  repeatedFrameHeader?: true;
  /**
   * A JPEG scan with fewer restart markers than its restart interval asks for: its data ends
   * early, and the platform would fill the rest with made-up pixels. (Only files with restart
   * markers show this without decoding; the platform's decoder does not report damaged data.)
   */
  shortScan?: true;
  /** A TIFF whose chosen page's directory, or the chain of directories up to it, is damaged. */
  damaged?: true;
  /** Bits per sample: a PNG's bit depth, a TIFF page's. */
  bitDepth?: number;
  /** A PNG's sBIT chunk: the significant bits of its gray or colour samples (the most of them). */
  significantBits?: number;
  /** A TIFF's pages (directories), the chosen one among them, and how the chosen one is stored. */
  pageCount?: number;
  page?: number;
  /** The chosen TIFF page uses something our reader does not support. */
  unsupported?: { feature: TiffFeature; detail?: number };
}

/**
 * Content decoded by our own readers rather than the platform: any TIFF, and PNG with 16-bit
 * samples (the platform would reduce those to 8 bits).
 */
export function decodedByOurReaders(structure: ImageFileStructure): boolean {
  return structure.kind === "tiff" || (structure.kind === "png" && structure.bitDepth === 16);
}

/**
 * The structure of a PNG, JPEG or TIFF file (for a TIFF, of its page `page`, from 0), or null for
 * bytes of another kind.
 */
export function imageFileStructure(bytes: Uint8Array, page = 0): ImageFileStructure | null {
  return pngStructure(bytes) ?? jpegStructure(bytes) ?? tiffFileStructure(bytes, page);
}

function tiffFileStructure(bytes: Uint8Array, index: number): ImageFileStructure | null {
  const tiff = tiffStructure(bytes);
  if (!tiff) return null;
  const chosen = tiff.pages[index];
  const pageCount = tiff.pages.length;
  const base = { kind: "tiff" as const, pageCount, page: index };
  if (!chosen) return { ...base, size: { width: 0, height: 0 }, complete: false, damaged: true };
  const size = { width: chosen.width, height: chosen.height };
  if ("problem" in chosen) {
    return chosen.problem === "damaged"
      ? { ...base, size, complete: false, damaged: true }
      : {
          ...base,
          size,
          complete: true,
          unsupported: {
            feature: chosen.problem.unsupported,
            ...(chosen.problem.detail !== undefined && { detail: chosen.problem.detail }),
          },
        };
  }
  // A chain that breaks after the chosen page leaves that page readable.
  const damaged = tiff.damagedChain && pageCount <= index + 1 ? { damaged: true as const } : {};
  return {
    ...base,
    size,
    complete: chunksInside(chosen.chunks, bytes.length),
    bitDepth: chosen.bitsPerSample,
    ...damaged,
  };
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const IHDR = 0x49484452;
const IEND = 0x49454e44;
const SBIT = 0x73424954;

function pngStructure(bytes: Uint8Array): ImageFileStructure | null {
  if (bytes.length < 24 || PNG_SIGNATURE.some((value, i) => bytes[i] !== value)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.getUint32(12) !== IHDR) return null;
  const size = { width: view.getUint32(16), height: view.getUint32(20) };
  const bitDepth = bytes.length > 24 ? bytes[24]! : 8;
  let significantBits: number | undefined;
  const structure = (complete: boolean): ImageFileStructure => ({
    kind: "png",
    size,
    complete,
    bitDepth,
    ...(significantBits !== undefined && { significantBits }),
  });
  // Chunks: length, type, data, CRC. The file is complete when IEND is reached within it.
  let at = 8;
  while (at + 12 <= bytes.length) {
    const length = view.getUint32(at);
    const type = view.getUint32(at + 4);
    const next = at + 12 + length;
    if (next > bytes.length) break;
    if (type === IEND) return structure(true);
    // sBIT: one byte per gray or colour channel (and alpha, which is not counted).
    if (type === SBIT && length >= 1) {
      const colorChannels = bytes[25] === 2 || bytes[25] === 6 ? 3 : 1;
      significantBits = Math.max(
        ...bytes.subarray(at + 8, at + 8 + Math.min(length, colorChannels)),
      );
    }
    at = next;
  }
  return structure(false);
}

const SOI = 0xd8;
const EOI = 0xd9;
const SOS = 0xda;
const isRestart = (marker: number) => marker >= 0xd0 && marker <= 0xd7;
// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning) share the range but do not.
const isFrame = (marker: number) =>
  marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
const DRI = 0xdd;

interface Frame {
  width: number;
  height: number;
  /** Sampling factors by component id. */
  sampling: Map<number, { h: number; v: number }>;
}

/**
 * Minimum coded units of a scan over the given components: for one component its 8 × 8 blocks,
 * for several the blocks of the largest sampling factors.
 */
function scanUnits(frame: Frame, components: number[]): number {
  const all = [...frame.sampling.values()];
  const hMax = Math.max(1, ...all.map((s) => s.h));
  const vMax = Math.max(1, ...all.map((s) => s.v));
  if (components.length !== 1) {
    return Math.ceil(frame.width / (8 * hMax)) * Math.ceil(frame.height / (8 * vMax));
  }
  const own = frame.sampling.get(components[0]!) ?? { h: hMax, v: vMax };
  return (
    Math.ceil(Math.ceil((frame.width * own.h) / hMax) / 8) *
    Math.ceil(Math.ceil((frame.height * own.v) / vMax) / 8)
  );
}

function jpegStructure(bytes: Uint8Array): ImageFileStructure | null {
  if (bytes.length < 3 || bytes[0] !== 0xff || bytes[1] !== SOI || bytes[2] !== 0xff) return null;
  let size: DeclaredSize | null = null;
  let frame: Frame | null = null;
  let restartInterval = 0;
  let at = 2;
  for (;;) {
    // A marker: 0xFF (any number of fill bytes) and a code.
    if (bytes[at] !== 0xff) break;
    while (bytes[at] === 0xff) at++;
    if (at >= bytes.length) break;
    const marker = bytes[at++]!;
    if (marker === EOI) return size ? { kind: "jpeg", size, complete: true } : null;
    if (marker === SOI || marker === 0x01 || isRestart(marker)) continue;
    if (at + 2 > bytes.length) break;
    const length = (bytes[at]! << 8) | bytes[at + 1]!;
    if (length < 2) break;
    if (isFrame(marker) && at + 7 <= bytes.length) {
      if (size) return { kind: "jpeg", size, complete: false, repeatedFrameHeader: true };
      size = {
        height: (bytes[at + 3]! << 8) | bytes[at + 4]!,
        width: (bytes[at + 5]! << 8) | bytes[at + 6]!,
      };
      const sampling = new Map<number, { h: number; v: number }>();
      for (let c = 0, p = at + 8; c < (bytes[at + 7] ?? 0) && p + 1 < bytes.length; c++, p += 3)
        sampling.set(bytes[p]!, { h: bytes[p + 1]! >> 4, v: bytes[p + 1]! & 15 });
      frame = { ...size, sampling };
    }
    if (marker === DRI && at + 4 <= bytes.length)
      restartInterval = (bytes[at + 2]! << 8) | bytes[at + 3]!;
    const scanComponents: number[] = [];
    if (marker === SOS) {
      for (let c = 0, p = at + 3; c < (bytes[at + 2] ?? 0) && p < bytes.length; c++, p += 2)
        scanComponents.push(bytes[p]!);
    }
    at += length;
    if (marker === SOS) {
      // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
      let restarts = 0;
      while (
        at + 1 < bytes.length &&
        !(bytes[at] === 0xff && bytes[at + 1] !== 0 && !isRestart(bytes[at + 1]!))
      ) {
        if (bytes[at] === 0xff && isRestart(bytes[at + 1]!)) restarts++;
        at++;
      }
      if (at + 1 >= bytes.length) break;
      if (size && frame && restartInterval > 0) {
        const expected = Math.ceil(scanUnits(frame, scanComponents) / restartInterval) - 1;
        if (restarts < expected) return { kind: "jpeg", size, complete: false, shortScan: true };
      }
    }
    if (at >= bytes.length) break;
  }
  return size ? { kind: "jpeg", size, complete: false } : null;
}

/** Why an image file is not decoded. */
export type DecodeRefusal =
  | { reason: "notPngOrJpeg" }
  | { reason: "unsupported"; feature: TiffFeature | "floatRange"; detail?: number }
  | { reason: "cutOff"; kind: ImageFileKind }
  | { reason: "damaged"; kind: ImageFileKind }
  /** A JPEG whose entropy-coded data is damaged (found by ./jpegDamageCheck beside the decoding). */
  | { reason: "damagedJpegData"; damage: JpegDataDamage }
  | { reason: "tooManyPixels"; width: number; height: number };

/** Thrown instead of decoding a file that must not be decoded. */
export class ImageRefusedError extends Error {
  constructor(readonly refusal: DecodeRefusal) {
    super(refusalDescription(refusal));
    this.name = "ImageRefusedError";
  }
}

function refusalDescription(refusal: DecodeRefusal): string {
  switch (refusal.reason) {
    case "notPngOrJpeg":
      return "the file is neither a PNG nor a JPEG image";
    case "cutOff":
      return `the ${refusal.kind.toUpperCase()} file is cut off before its end`;
    case "damaged":
      return `the ${refusal.kind.toUpperCase()} file is damaged`;
    case "damagedJpegData":
      return `the JPEG file's image data is damaged (${refusal.damage})`;
    case "tooManyPixels":
      return `the image of ${refusal.width}×${refusal.height} pixels is too large to decode`;
    case "unsupported":
      return `the file uses what is not supported (${refusal.feature}${refusal.detail !== undefined ? ` ${refusal.detail}` : ""})`;
  }
}

/** Why the platform must not be asked to decode these bytes, or null when it may. */
export function decodeRefusal(structure: ImageFileStructure | null): DecodeRefusal | null {
  if (structure === null) return { reason: "notPngOrJpeg" };
  const { width, height } = structure.size;
  if (structure.repeatedFrameHeader || structure.shortScan || structure.damaged)
    return { reason: "damaged", kind: structure.kind };
  if (structure.unsupported) return { reason: "unsupported", ...structure.unsupported };
  if (!structure.complete) return { reason: "cutOff", kind: structure.kind };
  if (width * height > MAX_DECODED_PIXELS) return { reason: "tooManyPixels", width, height };
  return null;
}

/** The kind of image the first bytes of a file announce (8 bytes suffice), or null. */
export function encodedImageKind(head: Uint8Array): ImageFileKind | null {
  if (head.length >= 8 && PNG_SIGNATURE.every((value, i) => head[i] === value)) return "png";
  if (head.length >= 3 && head[0] === 0xff && head[1] === SOI && head[2] === 0xff) return "jpeg";
  if (isTiff(head)) return "tiff";
  return null;
}
