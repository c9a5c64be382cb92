import { expect, it } from "vitest";
import { lzwDecompressed } from "./tiffLzw";

/** Packs codes as TIFF's LZW writer does: widths grow with the table, one code early. */
function packed(codes: readonly number[]): Uint8Array {
  const bytes: number[] = [];
  let buffer = 0;
  let count = 0;
  let width = 9;
  let next = 258;
  let afterClear = true;
  for (const code of codes) {
    buffer = (buffer << width) | code;
    count += width;
    while (count >= 8) {
      bytes.push((buffer >>> (count - 8)) & 0xff);
      count -= 8;
    }
    buffer &= (1 << count) - 1;
    if (code === 256) {
      width = 9;
      next = 258;
      afterClear = true;
    } else if (afterClear) {
      afterClear = false;
    } else if (next < 4096) {
      next++;
      if (next + 1 >= 1 << width && width < 12) width++;
    }
  }
  if (count > 0) bytes.push((buffer << (8 - count)) & 0xff);
  return Uint8Array.from(bytes);
}

/** "a", "aa", "aaa", …: each code is the one being defined, so the strings grow by one. */
const growingRun = (codes: number) => [
  256,
  97,
  ...Array.from({ length: codes }, (_, i) => 258 + i),
];

it.each([
  ["literals", [256, 1, 2, 3, 257], 3, [1, 2, 3]],
  ["a code from the table", [256, 5, 6, 258, 257], 4, [5, 6, 5, 6]],
  ["the code being defined", [256, 7, 258, 257], 3, [7, 7, 7]],
  ["a clear code in the middle", [256, 9, 9, 256, 4, 257], 3, [9, 9, 4]],
  ["no end code once the length is reached", [256, 1, 2], 2, [1, 2]],
])("%s", (_, codes, length, bytes) => {
  expect([...lzwDecompressed(packed(codes), length)]).toEqual(bytes);
});

it("reads codes across every width to 12 bits", () => {
  // 3000 codes take the table past 511, 1023 and 2047 entries.
  const length = ((3001 * 3002) / 2) | 0;
  const out = lzwDecompressed(packed([...growingRun(3000), 257]), length);
  expect(out.length).toBe(length);
  expect(out.every((byte) => byte === 97)).toBe(true);
});

it("stops at the declared length however far the codes would expand", () => {
  // About 6 KB of codes that would expand to over 8 MB.
  const codes = [...growingRun(4000), ...Array<number>(2000).fill(4000)];
  const out = lzwDecompressed(packed(codes), 1000);
  expect(out.length).toBe(1000);
  expect(out.every((byte) => byte === 97)).toBe(true);
});

it.each([
  ["data that ends early", [256, 1, 257], 2, /ends after 1 of 2/],
  ["a code not yet defined", [256, 1, 300], 2, /not yet in its table/],
  ["a first code from the table", [256, 258], 1, /starts with a code/],
])("%s throws", (_, codes, length, message) => {
  expect(() => lzwDecompressed(packed(codes), length)).toThrow(message);
});

it("refuses the old bit order", () => {
  expect(() => lzwDecompressed(Uint8Array.from([0, 1, 2]), 1)).toThrow(/old bit order/);
});
