// PackBits, the run-length compression of TIFF (compression 32773), which the TIFF decoder we use
// does not read. A strip or tile is a series of runs, each a header byte n and then either n + 1
// literal bytes (0 ≤ n ≤ 127) or one byte repeated 1 − n times (−127 ≤ n ≤ −1); −128 is skipped.

/**
 * The `length` bytes a PackBits chunk expands to. Runs beyond `length` are not written; a chunk
 * that ends before `length` bytes is damaged and throws, rather than leaving zeros in the image.
 */
export function unpackBits(packed: Uint8Array, length: number): Uint8Array {
  const out = new Uint8Array(length);
  let from = 0;
  let to = 0;
  while (to < length && from < packed.length) {
    const header = packed[from++]!;
    if (header < 128) {
      const count = Math.min(header + 1, length - to, packed.length - from);
      out.set(packed.subarray(from, from + count), to);
      from += header + 1;
      to += count;
    } else if (header > 128) {
      if (from >= packed.length) break;
      const count = Math.min(257 - header, length - to);
      out.fill(packed[from++]!, to, to + count);
      to += count;
    }
  }
  if (to < length) throw new Error(`PackBits data ends after ${to} of ${length} bytes`);
  return out;
}
