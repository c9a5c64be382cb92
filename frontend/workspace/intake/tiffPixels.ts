// The samples of one TIFF page, read strip by strip (or tile by tile) into the image they make.
// Deflate is fflate's; LZW and PackBits are our own, so that no chunk expands beyond the size its
// page declares. The pages' layout is placed here rather than by a TIFF package (the one tried
// lays out the tiles of RGB images and differenced tiles wrongly); doing it per strip also lets
// RGB become gray without a full-size RGB copy of the image.
import { decompressSync } from "fflate";
import { grayOfRgb16 } from "./rawScanRules";
import { unpackBits } from "./packBits";
import { lzwDecompressed } from "./tiffLzw";
import type { TiffCompression, TiffPage } from "./tiffStructure";

export type TiffPixels =
  /** 16-bit gray, or 16-bit RGB turned gray by the workspace luma rule. */
  | { kind: "gray16"; values: Uint16Array }
  | { kind: "float"; values: Float32Array }
  /** 8-bit gray (1 channel) or RGB (3), alpha left out. */
  | { kind: "eightBit"; samples: Uint8Array; channels: 1 | 3 };

const PLATFORM_LITTLE_ENDIAN = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;

/** Thrown for strips or tiles whose data is cut off or does not decompress. */
export class TiffDataError extends Error {}

/** The pixels of a page whose structure was read by `tiffStructure` and whose size is allowed. */
export function tiffPixels(bytes: Uint8Array, littleEndian: boolean, page: TiffPage): TiffPixels {
  const { width, height, chunks, samplesPerPixel: spp } = page;
  const pixels = emptyPixels(page);
  const place = placer(page, pixels);
  const across = chunks.kind === "tiles" ? Math.ceil(width / chunks.width) : 1;
  const rowSamples = chunks.width * spp;
  for (let i = 0; i < chunks.offsets.length; i++) {
    const x0 = (i % across) * chunks.width;
    const y0 = Math.floor(i / across) * chunks.height;
    // The last strip may hold fewer rows; tiles are always whole.
    const rows = chunks.kind === "strips" ? Math.min(chunks.height, height - y0) : chunks.height;
    const start = chunks.offsets[i]!;
    const packed = bytes.subarray(start, start + chunks.byteCounts[i]!);
    const length = rows * rowSamples * (page.bitsPerSample / 8);
    const samples = sampleArray(decompressed(packed, page.compression, length), page, littleEndian);
    if (page.differenced) undoDifferencing(samples, rows, rowSamples, spp);
    const placedRows = Math.min(rows, height - y0);
    const placedColumns = Math.min(chunks.width, width - x0);
    for (let r = 0; r < placedRows; r++)
      place(samples, r * rowSamples, (y0 + r) * width + x0, placedColumns);
  }
  return pixels;
}

function emptyPixels(page: TiffPage): TiffPixels {
  const size = page.width * page.height;
  if (page.sampleFormat === "float") return { kind: "float", values: new Float32Array(size) };
  if (page.bitsPerSample === 16) return { kind: "gray16", values: new Uint16Array(size) };
  const channels = page.color === "gray" ? 1 : 3;
  return { kind: "eightBit", samples: new Uint8Array(size * channels), channels };
}

type Samples = Uint8Array | Uint16Array | Float32Array;

/** Copies `count` pixels of a chunk row (from sample `from`) to the image (from pixel `to`). */
type Placer = (samples: Samples, from: number, to: number, count: number) => void;

function placer(page: TiffPage, pixels: TiffPixels): Placer {
  const spp = page.samplesPerPixel;
  if (pixels.kind === "eightBit") {
    const { samples: out, channels } = pixels;
    return (samples, from, to, count) => {
      for (let x = 0; x < count; x++)
        for (let c = 0; c < channels; c++)
          out[(to + x) * channels + c] = samples[from + x * spp + c]!;
    };
  }
  const out = pixels.values;
  if (page.color === "rgb") {
    return (samples, from, to, count) => {
      for (let x = 0, s = from; x < count; x++, s += spp)
        out[to + x] = grayOfRgb16(samples[s]!, samples[s + 1]!, samples[s + 2]!);
    };
  }
  return (samples, from, to, count) => {
    for (let x = 0; x < count; x++) out[to + x] = samples[from + x * spp]!;
  };
}

/** The chunk's bytes as they were before compression: exactly `length` of them. */
function decompressed(packed: Uint8Array, compression: TiffCompression, length: number) {
  let bytes: Uint8Array;
  try {
    switch (compression) {
      case "none":
        bytes = packed;
        break;
      case "packBits":
        bytes = unpackBits(packed, length);
        break;
      case "deflate":
        // Into a buffer of the expected size: a stream that would expand further is cut there.
        bytes = decompressSync(packed, { out: new Uint8Array(length) });
        break;
      case "lzw":
        bytes = lzwDecompressed(packed, length);
        break;
    }
  } catch (error) {
    throw new TiffDataError(`a strip or tile does not decompress: ${String(error)}`);
  }
  if (bytes.length < length) throw new TiffDataError("a strip or tile is cut off");
  return bytes.subarray(0, length);
}

/** The samples of a decompressed chunk in the file's byte order. */
function sampleArray(bytes: Uint8Array, page: TiffPage, littleEndian: boolean): Samples {
  if (page.bitsPerSample === 8) return bytes;
  // In the platform's own byte order the samples are the bytes as they are, copied to line up.
  if (littleEndian === PLATFORM_LITTLE_ENDIAN) {
    const own = bytes.slice().buffer;
    return page.sampleFormat === "float" ? new Float32Array(own) : new Uint16Array(own);
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (page.sampleFormat === "float") {
    const values = new Float32Array(bytes.length / 4);
    for (let i = 0; i < values.length; i++) values[i] = view.getFloat32(4 * i, littleEndian);
    return values;
  }
  const values = new Uint16Array(bytes.length / 2);
  for (let i = 0; i < values.length; i++) values[i] = view.getUint16(2 * i, littleEndian);
  return values;
}

/** Horizontal differencing: each sample was stored as its difference from the pixel before. */
function undoDifferencing(samples: Samples, rows: number, rowSamples: number, spp: number) {
  // Integer arrays wrap as the writer's arithmetic did.
  for (let r = 0; r < rows; r++) {
    const row = r * rowSamples;
    for (let i = row + spp; i < row + rowSamples; i++) samples[i] = samples[i]! + samples[i - spp]!;
  }
}
