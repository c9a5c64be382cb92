// tw_op_d's answers to bad input: 0, with the output block untouched.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate } from "./engine.mjs";
import { f32Bits, image } from "./detect-fixtures.mjs";

const CANARY = 0xa5;
const ONE = f32Bits(1);

/** Three dots that pass the filters after "otsu" at s = 1. */
const threeDots = image(90, 40, 255).rect(10, 10, 10, 10, 0).rect(40, 10, 10, 10, 0).rect(70, 10, 10, 10, 0);

function call({ img = threeDots, length = img.pixels.length, width = img.width, height = img.height,
  noGray = false, capacity = 4 + 16 * 3, noOut = false, grayAt, outAt } = {}) {
  const { exports: e, bytes, copyIn } = instantiate();
  const gray = noGray ? 0 : grayAt ?? copyIn(img.pixels);
  const block = e.tw_op_alloc(64 + 16 * 3) >>> 0;
  bytes(block, 64 + 16 * 3).fill(CANARY);
  const out = noOut ? 0 : outAt ?? block;
  const answer = e.tw_op_d(gray, length, width, height, ONE, 0, 0, out, capacity) >>> 0;
  return { answer, written: [...bytes(block, 64 + 16 * 3)] };
}

test("the three dots of the fixture are found with the right capacity", () => {
  const { answer, written } = call();
  assert.equal(answer, 52);
  assert.deepEqual(written.slice(0, 8), [3, 0, 0, 0, 1, 0, 0, 0]);
  assert.ok(written.slice(52).every((b) => b === CANARY), "nothing past the list");
});

test("each bad input answers 0 and writes nothing", () => {
  const { pixels } = threeDots;
  const rows = [
    ["gray pointer 0", { noGray: true }],
    ["output pointer 0", { noOut: true }],
    ["gray length one short", { length: pixels.length - 1 }],
    ["gray length one long", { length: pixels.length + 1 }],
    ["width and height swapped into a different product", { width: 91, height: 40 }],
    ["width × height wraps to 0 in 32 bits", { width: 0x10000, height: 0x10000, length: 0 }],
    ["the list is one byte longer than the capacity", { capacity: 4 + 16 * 3 - 1 }],
    ["a capacity of 0", { capacity: 0 }],
    ["a gray block past the end of the memory", { grayAt: 0xfffffff0, length: 16, width: 4, height: 4 }],
    ["an output block past the end of the memory", { outAt: 0xffffff00, capacity: 0xff }],
  ];
  for (const [name, args] of rows) {
    const { answer, written } = call(args);
    assert.equal(answer, 0, name);
    assert.ok(written.every((b) => b === CANARY), `${name}: output untouched`);
  }
});

test("an image without dots answers a list of count 0, even without room for a dot", () => {
  const flat = image(30, 30, 128);
  const { answer, written } = call({ img: flat, capacity: 4 });
  assert.equal(answer, 4);
  assert.deepEqual(written.slice(0, 5), [0, 0, 0, 0, CANARY]);
  assert.equal(call({ img: flat, capacity: 3 }).answer, 0);
  // No pixels at all: width 0 and a gray block of one byte whose length is declared 0.
  assert.equal(call({ img: image(1, 1, 0), length: 0, width: 0, height: 5, capacity: 4 }).answer, 4);
});
