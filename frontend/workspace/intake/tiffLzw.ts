// LZW as TIFF writes it (compression 5): codes of 9 to 12 bits, most significant bit first, the
// code width growing one code early, 256 clearing the table and 257 ending the data. Our own
// rather than the TIFF package's, because a chunk's output must stop at the size the page
// declares: a few kilobytes of codes can otherwise expand to gigabytes before anything checks.

const CLEAR = 256;
const END = 257;
const FIRST_FREE = 258;
const TABLE_SIZE = 4096;

/**
 * The `length` bytes an LZW chunk expands to; what it would write beyond them is not written.
 * A chunk that ends before `length` bytes, or holds a code not yet in its table, is damaged and
 * throws. The old bit order of early writers (least significant bit first) is refused.
 */
export function lzwDecompressed(packed: Uint8Array, length: number): Uint8Array {
  if (packed.length >= 2 && packed[0] === 0 && (packed[1]! & 1) === 1)
    throw new Error("LZW data in the old bit order is not supported");
  const out = new Uint8Array(length);
  // Each code is a prefix code and one last byte; its string is as long as its prefix's plus 1.
  const prefix = new Uint16Array(TABLE_SIZE);
  const last = new Uint8Array(TABLE_SIZE);
  const stringLength = new Uint16Array(TABLE_SIZE);
  for (let code = 0; code < 256; code++) {
    last[code] = code;
    stringLength[code] = 1;
  }
  let next = FIRST_FREE;
  let width = 9;
  let previous = -1;
  let to = 0;
  let bitBuffer = 0;
  let bitCount = 0;
  let from = 0;

  // Writes the string of `code` at `to`, as far as it fits; answers its first byte.
  const write = (code: number): number => {
    const size = stringLength[code]!;
    let at = to + size - 1;
    let walk = code;
    while (walk >= 256) {
      if (at < length) out[at] = last[walk]!;
      at--;
      walk = prefix[walk]!;
    }
    if (at < length) out[at] = walk;
    to += size;
    return walk;
  };

  while (to < length) {
    while (bitCount < width) {
      if (from >= packed.length) throw new Error(`LZW data ends after ${to} of ${length} bytes`);
      bitBuffer = ((bitBuffer << 8) | packed[from++]!) & 0xffffff;
      bitCount += 8;
    }
    const code = (bitBuffer >>> (bitCount - width)) & ((1 << width) - 1);
    bitCount -= width;
    if (code === END) break;
    if (code === CLEAR) {
      next = FIRST_FREE;
      width = 9;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) throw new Error("LZW data starts with a code not in its table");
      write(code);
    } else if (code < next) {
      const first = write(code);
      add(previous, first);
    } else if (code === next) {
      // The code being defined: the previous string followed by its own first byte.
      const first = firstByte(previous);
      add(previous, first);
      write(code);
    } else {
      throw new Error("LZW data holds a code not yet in its table");
    }
    previous = code;
  }
  if (to < length) throw new Error(`LZW data ends after ${to} of ${length} bytes`);
  return out;

  function add(code: number, byte: number) {
    if (next >= TABLE_SIZE) return; // a full table waits for the clear code
    prefix[next] = code;
    last[next] = byte;
    stringLength[next] = stringLength[code]! + 1;
    next++;
    // The width grows one code before the table needs it, as TIFF writers do.
    if (next + 1 >= 1 << width && width < 12) width++;
  }

  function firstByte(code: number): number {
    let walk = code;
    while (walk >= 256) walk = prefix[walk]!;
    return walk;
  }
}
