import { expect, it } from "vitest";
import { unpackBits } from "./packBits";

it.each([
  ["a literal run", [2, 10, 11, 12], 3, [10, 11, 12]],
  ["a repeat run", [0xfd, 7], 4, [7, 7, 7, 7]],
  ["-128 is skipped", [0x80, 0, 5], 1, [5]],
  ["runs of both kinds", [1, 1, 2, 0xff, 9, 0, 3], 5, [1, 2, 9, 9, 3]],
  [
    "runs beyond the length are not written",
    [0x81, 4, 0x81, 5],
    130,
    Array(128).fill(4).concat(5, 5),
  ],
  ["a run that reaches past the length is cut", [0xf9, 6], 3, [6, 6, 6]],
])("%s", (_, packed, length, bytes) => {
  expect([...unpackBits(Uint8Array.from(packed), length)]).toEqual(bytes);
});

it.each([
  ["a literal run cut off", [3, 1, 2], 4],
  ["a repeat run without its byte", [0xfe], 3],
  ["too few runs", [0, 1], 2],
])("%s throws", (_, packed, length) => {
  expect(() => unpackBits(Uint8Array.from(packed), length)).toThrow(/ends after/);
});
