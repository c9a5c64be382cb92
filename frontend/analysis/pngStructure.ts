// A structural check of PNG bytes before they are handed to the platform's decoder: the signature,
// every chunk whole with its CRC, IHDR first and well-formed, image data present, IEND last. A cut-off
// or damaged image is found here instead of being decoded in part. The compressed pixel data itself
// is left to the decoder.
import { crc32 } from "./crc32";

export type PngCheck = { ok: true; width: number; height: number } | { ok: false; problem: string };

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const MAX_CHUNK_LENGTH = 0x7fffffff;
const IHDR_LENGTH = 13;

/** Bit depths allowed for each colour type. */
const BIT_DEPTHS: Readonly<Record<number, readonly number[]>> = {
  0: [1, 2, 4, 8, 16],
  2: [8, 16],
  3: [1, 2, 4, 8],
  4: [8, 16],
  6: [8, 16],
};

const fail = (problem: string): PngCheck => ({ ok: false, problem });

export function checkPngStructure(bytes: Uint8Array): PngCheck {
  if (bytes.length < SIGNATURE.length || SIGNATURE.some((value, i) => bytes[i] !== value)) {
    return fail("no PNG signature");
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let size: { width: number; height: number } | null = null;
  let sawImageData = false;
  let at = SIGNATURE.length;
  while (at < bytes.length) {
    if (at + 12 > bytes.length) return fail(`cut off inside the chunk header at byte ${at}`);
    const length = view.getUint32(at);
    const typeBytes = bytes.subarray(at + 4, at + 8);
    const type = String.fromCharCode(...typeBytes);
    if (length > MAX_CHUNK_LENGTH)
      return fail(`chunk ${JSON.stringify(type)} declares ${length} bytes`);
    if (!/^[A-Za-z]{4}$/.test(type)) return fail(`invalid chunk type at byte ${at}`);
    const end = at + 12 + length;
    if (end > bytes.length) return fail(`cut off inside chunk ${type}`);
    const stored = view.getUint32(at + 8 + length);
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== stored)
      return fail(`CRC mismatch in chunk ${type}`);

    if (size === null) {
      if (type !== "IHDR") return fail("the first chunk is not IHDR");
      const problem = headerProblem(view, at + 8, length);
      if (problem) return fail(problem);
      size = { width: view.getUint32(at + 8), height: view.getUint32(at + 12) };
    } else if (type === "IHDR") {
      return fail("a second IHDR chunk");
    } else if (type === "IDAT") {
      sawImageData = true;
    } else if (type === "IEND") {
      if (!sawImageData) return fail("no IDAT chunk before IEND");
      if (length !== 0) return fail("IEND chunk with data");
      if (end !== bytes.length) return fail(`${bytes.length - end} bytes after IEND`);
      return { ok: true, ...size };
    }
    at = end;
  }
  return fail("cut off before IEND");
}

/** Bit depth and colour type of PNG bytes that passed `checkPngStructure`. */
export function pngSampleFormat(bytes: Uint8Array): { bitDepth: number; colourType: number } {
  // IHDR's data follows the signature and the chunk's length and type: size, then these two.
  const at = SIGNATURE.length + 8 + 8;
  return { bitDepth: bytes[at]!, colourType: bytes[at + 1]! };
}

function headerProblem(view: DataView, at: number, length: number): string | null {
  if (length !== IHDR_LENGTH) return `IHDR of ${length} bytes`;
  const width = view.getUint32(at);
  const height = view.getUint32(at + 4);
  const bitDepth = view.getUint8(at + 8);
  const colourType = view.getUint8(at + 9);
  if (width === 0 || height === 0 || width > MAX_CHUNK_LENGTH || height > MAX_CHUNK_LENGTH) {
    return `image size ${width}×${height}`;
  }
  if (!BIT_DEPTHS[colourType]?.includes(bitDepth))
    return `bit depth ${bitDepth} with colour type ${colourType}`;
  if (view.getUint8(at + 10) !== 0 || view.getUint8(at + 11) !== 0)
    return "unknown compression or filter method";
  if (view.getUint8(at + 12) > 1) return "unknown interlace method";
  return null;
}

/** One chunk as a PNG holds it: length, type, data and the CRC of type and data. */
export function pngChunk(type: string, data: Uint8Array): Uint8Array {
  const bytes = new Uint8Array(12 + data.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) bytes[4 + i] = type.charCodeAt(i);
  bytes.set(data, 8);
  view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
  return bytes;
}
