// The pixel size a PNG or JPEG file declares in its header, read before the file is decoded so
// that an image whose decoded pixels would not fit in memory is refused instead of decoded.

/** Images with more pixels than this are not decoded (16384 × 16384: 1 GiB of RGBA). */
export const MAX_DECODED_PIXELS = 16384 * 16384;

export interface DeclaredSize {
  width: number;
  height: number;
}

/** The declared size, or null when the bytes are not a PNG or JPEG header this reader knows. */
export function declaredImageSize(bytes: Uint8Array): DeclaredSize | null {
  return pngSize(bytes) ?? jpegSize(bytes);
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

function pngSize(bytes: Uint8Array): DeclaredSize | null {
  if (bytes.length < 24 || PNG_SIGNATURE.some((value, i) => bytes[i] !== value)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  // The first chunk is IHDR: width and height as big-endian 32-bit numbers.
  if (view.getUint32(12) !== 0x49484452) return null;
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

function jpegSize(bytes: Uint8Array): DeclaredSize | null {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
  let at = 2;
  while (at + 9 <= bytes.length) {
    if (bytes[at] !== 0xff) return null;
    const marker = bytes[at + 1]!;
    if (marker === 0xff) {
      at++; // fill byte
      continue;
    }
    // Markers without a length: start of image, restart markers, temporary.
    if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    const length = (bytes[at + 2]! << 8) | bytes[at + 3]!;
    // Start-of-frame markers carry the size; C4 (Huffman), C8 (reserved) and CC (arithmetic) do not.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { height: (bytes[at + 5]! << 8) | bytes[at + 6]!, width: (bytes[at + 7]! << 8) | bytes[at + 8]! };
    }
    if (length < 2) return null;
    at += 2 + length;
  }
  return null;
}

/** The bytes at the start of a base64 data URI, enough for any header this reader looks at. */
export function dataUrlPrefixBytes(dataUrl: string, maxBytes = 1 << 20): Uint8Array {
  const comma = dataUrl.indexOf(",");
  if (comma < 0 || !/;base64$/i.test(dataUrl.slice(0, comma))) return new Uint8Array(0);
  // Whole groups of four characters decode on their own.
  const chars = Math.floor(Math.min(dataUrl.length - comma - 1, Math.ceil(maxBytes / 3) * 4) / 4) * 4;
  try {
    const text = atob(dataUrl.slice(comma + 1, comma + 1 + chars));
    return Uint8Array.from(text, (c) => c.charCodeAt(0));
  } catch {
    return new Uint8Array(0);
  }
}

/** Whether an image of the declared size may be decoded. */
export function decodableSize(size: DeclaredSize | null): boolean {
  return size === null || size.width * size.height <= MAX_DECODED_PIXELS;
}
