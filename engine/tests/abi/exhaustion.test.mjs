// When the engine cannot get working memory, the call fails as a whole: it traps, writes
// nothing, and afterwards the allocator and the engine's stack are intact. The memory is
// filled to its 4 GiB limit, so pointers above 2^31 are in play.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate } from "./engine.mjs";

test("exhausted memory fails the call, leaks nothing and leaves the engine usable", () => {
  const { exports: e, bytes, copyIn } = instantiate();
  const width = 512;
  const height = 512;
  const rgba = new Uint8Array(4 * width * height).fill(200);
  const input = copyIn(rgba);
  const out = e.tw_op_alloc(width * height) >>> 0;

  let highest = 0;
  for (let round = 0; round < 12; round++) {
    const filler = [];
    for (let size = 1 << 30; size >= 4; size = Math.floor(size / 2)) {
      for (;;) {
        const pointer = e.tw_op_alloc(size) >>> 0;
        if (pointer === 0) break;
        filler.push([pointer, size]);
        highest = Math.max(highest, pointer);
      }
    }
    bytes(out, width * height).fill(0xee);
    assert.throws(() => e.tw_op_g(input, rgba.length, width, height, out), WebAssembly.RuntimeError);
    assert.ok(bytes(out, width * height).every((b) => b === 0xee), "nothing written");
    for (const [pointer, size] of filler) e.tw_op_free(pointer, size);

    assert.equal(e.tw_op_g(input, rgba.length, width, height, out) >>> 0, width * height, `round ${round}`);
    assert.ok(bytes(out, width * height).every((b) => b === 200));
  }
  assert.ok(highest > 2 ** 31, "the filler reached addresses above 2^31");
  assert.equal(e.memory.buffer.byteLength, 2 ** 32);
});

test("many failed calls do not use up the engine's stack", () => {
  const { exports: e, copyIn } = instantiate();
  const rgba = new Uint8Array(4 * 300 * 300).fill(9);
  const input = copyIn(rgba);
  const out = e.tw_op_alloc(300 * 300) >>> 0;
  // Fill once, then fail thousands of times: a wrapper that left its frame on the stack
  // each time would run the 512 KiB stack out long before the end.
  const filler = [];
  for (let size = 1 << 30; size >= 4; size = Math.floor(size / 2)) {
    for (let p; (p = e.tw_op_alloc(size) >>> 0) !== 0;) filler.push([p, size]);
  }
  for (let i = 0; i < 20000; i++) {
    assert.throws(() => e.tw_op_g(input, rgba.length, 300, 300, out), WebAssembly.RuntimeError);
  }
  for (const [p, size] of filler) e.tw_op_free(p, size);
  assert.equal(e.tw_op_g(input, rgba.length, 300, 300, out) >>> 0, 300 * 300);
});
