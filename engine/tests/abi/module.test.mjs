import assert from "node:assert/strict";
import { test } from "node:test";
import { engineModule, instantiate } from "./engine.mjs";

test("the module imports nothing and exports memory and the operations", () => {
  const module = engineModule();
  assert.deepEqual(WebAssembly.Module.imports(module), []);
  const exports = WebAssembly.Module.exports(module);
  const names = exports.map((e) => e.name).sort();
  const operations = names.filter((n) => n !== "memory");
  assert.ok(names.includes("memory"));
  for (const required of ["tw_op_alloc", "tw_op_free", "tw_op_v", "tw_op_g", "tw_op_p", "tw_op_a", "tw_op_p16", "tw_op_d16", "tw_op_q16", "tw_op_s16", "tw_op_qs16", "tw_op_a16"]) {
    assert.ok(operations.includes(required), required);
  }
  const known = ["tw_op_alloc", "tw_op_free", "tw_op_live_bytes", "tw_op_v", "tw_op_g", "tw_op_p", "tw_op_d", "tw_op_q", "tw_op_t", "tw_op_m", "tw_op_r", "tw_op_a", "tw_op_s", "tw_op_qs", "tw_op_p16", "tw_op_d16", "tw_op_q16", "tw_op_s16", "tw_op_qs16", "tw_op_a16"];
  assert.deepEqual(operations.filter((n) => !known.includes(n)), [], "no other exports");
  for (const e of exports) assert.equal(e.kind, e.name === "memory" ? "memory" : "function", e.name);
});

test("memory starts at 17 pages", () => {
  const { exports: e } = instantiate();
  assert.equal(e.memory.buffer.byteLength, 17 * 65536);
});

test("version, allocator edge cases", () => {
  const { exports: e, bytes } = instantiate();
  const out = e.tw_op_alloc(4);
  assert.equal(e.tw_op_v(out), 4);
  assert.equal(new DataView(e.memory.buffer).getUint32(out, true), 1);
  assert.equal(e.tw_op_v(0), 0);
  assert.equal(e.tw_op_alloc(0), 0);
  assert.equal(e.tw_op_alloc(-1), 0);
  e.tw_op_free(0, 4);
  e.tw_op_free(out, 0);
  e.tw_op_free(out, -4);
  bytes(out, 4).fill(7);
  assert.notEqual(e.tw_op_alloc(4), out, "a free of size 0 left the block taken");
});

test("growth happens by whole pages and stops once calls repeat", () => {
  const { exports: e } = instantiate();
  const round = () => {
    const image = e.tw_op_alloc(16 << 20) >>> 0;
    const list = e.tw_op_alloc(4 + 16 * 200) >>> 0;
    e.tw_op_free(list, 4 + 16 * 200);
    e.tw_op_free(image, 16 << 20);
  };
  round();
  const warmed = e.memory.buffer.byteLength;
  assert.equal(warmed % 65536, 0);
  for (let i = 0; i < 50; i++) round();
  assert.equal(e.memory.buffer.byteLength, warmed);
});

test("tw_op_live_bytes counts the blocks held, rounded, and nothing an operation took", () => {
  const { exports: e, copyIn } = instantiate();
  const start = e.tw_op_live_bytes() >>> 0;
  // Sizes round to 4 up to 1024 bytes and to 8 above; each caller block also takes the
  // 16-byte record that remembers it.
  for (const [size, rounded] of [[1, 4], [1024, 1024], [1025, 1032], [1 << 20, 1 << 20]]) {
    const block = e.tw_op_alloc(size) >>> 0;
    assert.equal((e.tw_op_live_bytes() >>> 0) - start, rounded + 16, `block of ${size}`);
    e.tw_op_free(block, size);
    assert.equal(e.tw_op_live_bytes() >>> 0, start, `freed block of ${size}`);
  }
  // A rolling-ball surface takes working memory and gives all of it back.
  const side = 64;
  const gray = copyIn(new Uint8Array(side * side).fill(90));
  const out = e.tw_op_alloc(4 * side * side) >>> 0;
  const held = e.tw_op_live_bytes() >>> 0;
  assert.equal(e.tw_op_s(gray, side * side, side, side, 8, 0, out, 4 * side * side), 4 * side * side);
  assert.equal(e.tw_op_live_bytes() >>> 0, held);
  assert.ok(e.memory.buffer.byteLength > held);
});
