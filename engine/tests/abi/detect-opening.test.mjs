// tw_op_m, the 3 × 3 opening on its own, through the wasm module.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate } from "./engine.mjs";

const CANARY = 0x5a;

function open(mask, width, height, { maskLength = mask.length, outBytes = width * height } = {}) {
  const { exports: e, bytes, copyIn } = instantiate();
  const pointer = mask.length ? copyIn(mask) : 0;
  const out = outBytes ? e.tw_op_alloc(outBytes) >>> 0 : 0;
  if (out) bytes(out, outBytes).fill(CANARY);
  const answer = e.tw_op_m(pointer, maskLength, width, height, out) >>> 0;
  return { answer, out: out ? [...bytes(out, outBytes)] : [] };
}

/** A mask drawn as rows of "#" (set) and "." (clear); `set` is the byte used for set pixels. */
function draw(rows, set = 255) {
  return Uint8Array.from(rows.join("").split(""), (c) => (c === "#" ? set : 0));
}

test("opening cases with stated answers", () => {
  const cases = [
    ["3x3 all set keeps only the centre", ["###", "###", "###"], ["...", ".#.", "..."]],
    ["5x5 all set keeps the inner block, the frame clears",
      ["#####", "#####", "#####", "#####", "#####"],
      [".....", ".###.", ".###.", ".###.", "....."]],
    ["an isolated pixel vanishes", [".....", ".....", "..#..", ".....", "....."], Array(5).fill(".....")],
    ["a 2x2 block vanishes", [".....", ".##..", ".##..", ".....", "....."], Array(5).fill(".....")],
    ["a 3x3 block off the frame survives whole",
      [".......", ".......", "..###..", "..###..", "..###..", "......."],
      [".......", ".......", "..###..", "..###..", "..###..", "......."]],
    ["blocks touching at a corner both survive; a one-pixel bridge goes",
      [".........", ".###.....", ".###.....", ".###.....", "....###..", "....#####", "....###..", "........."],
      [".........", ".###.....", ".###.....", ".###.....", "....###..", "....###..", "....###..", "........."]],
    ["a spur two pixels thick goes", ["........", ".####...", ".######.", ".######.", ".####...", "........"],
      ["........", ".####...", ".####...", ".####...", ".####...", "........"]],
  ];
  for (const [name, input, expected] of cases) {
    const width = input[0].length;
    const height = input.length;
    const { answer, out } = open(draw(input, 1), width, height);
    assert.equal(answer, width * height, name);
    assert.deepEqual(out, [...draw(expected)], name);
  }
});

test("a mask less than 3 wide or high opens to zeros, and any non-zero byte counts as set", () => {
  for (const [width, height] of [[2, 5], [5, 2], [1, 1], [2, 2]]) {
    const { answer, out } = open(new Uint8Array(width * height).fill(255), width, height);
    assert.equal(answer, width * height);
    assert.deepEqual(out, Array(width * height).fill(0));
  }
  const { out } = open(new Uint8Array(9).fill(1), 3, 3);
  assert.deepEqual(out, [0, 0, 0, 0, 255, 0, 0, 0, 0]);
});

test("bad input answers 0 and writes nothing", () => {
  const mask = new Uint8Array(12).fill(255);
  const rows = [
    ["mask length one short", () => open(mask, 4, 3, { maskLength: 11 })],
    ["mask length one long", () => open(mask, 4, 3, { maskLength: 13 })],
    ["no mask", () => open(new Uint8Array(0), 4, 3, { maskLength: 12 })],
    ["no output", () => open(mask, 4, 3, { outBytes: 0 })],
    ["no pixels", () => open(mask, 0, 3, { maskLength: 0 })],
    ["a product that wraps in 32 bits", () => open(mask, 0x10000, 0x10000, { maskLength: 0, outBytes: 12 })],
  ];
  for (const [name, run] of rows) {
    const { answer, out } = run();
    assert.equal(answer, 0, name);
    assert.ok(out.every((b) => b === CANARY), `${name}: output untouched`);
  }
});

test("the output may be the mask itself or overlap it", () => {
  const { exports: e, bytes, copyIn } = instantiate();
  const width = 9;
  const height = 7;
  const mask = new Uint8Array(width * height).fill(255);
  const reference = e.tw_op_alloc(width * height) >>> 0;
  const source = copyIn(mask);
  e.tw_op_m(source, mask.length, width, height, reference);
  const want = [...bytes(reference, width * height)];

  const inPlace = copyIn(mask);
  assert.equal(e.tw_op_m(inPlace, mask.length, width, height, inPlace) >>> 0, width * height);
  assert.deepEqual([...bytes(inPlace, width * height)], want);

  // Output starting three bytes into the mask.
  const shared = e.tw_op_alloc(width * height + 3) >>> 0;
  bytes(shared, width * height).set(mask);
  assert.equal(e.tw_op_m(shared, mask.length, width, height, shared + 3) >>> 0, width * height);
  assert.deepEqual([...bytes(shared + 3, width * height)], want);
});
