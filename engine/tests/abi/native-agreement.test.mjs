// The native and wasm builds answer the same calls with the same bytes.
import assert from "node:assert/strict";
import { test } from "node:test";
import { randomBytes, runInWasm, runNatively } from "./engine.mjs";

const shapes = [[1, 1], [1, 7], [7, 1], [2, 3], [9, 9], [10, 10], [33, 17], [100, 50], [257, 129]];

function grayAndPolarityCalls() {
  const calls = [];
  shapes.forEach(([w, h], i) => {
    const rgba = randomBytes(4 * w * h, 17 + i);
    calls.push({ op: "tw_op_g", args: [{ input: rgba }, rgba.length, w, h, { output: w * h }] });
    calls.push({ op: "tw_op_g", args: [{ input: rgba }, rgba.length - 1, w, h, { output: w * h }] });
    const gray = randomBytes(w * h, 91 + i);
    calls.push({ op: "tw_op_p", args: [{ input: gray }, gray.length, w, h] });
  });
  return calls;
}

test("gray conversion and polarity agree byte for byte", () => {
  const calls = grayAndPolarityCalls();
  const wasm = runInWasm(calls);
  const native = runNatively(calls);
  assert.equal(wasm.length, native.length);
  wasm.forEach((w, i) => assert.deepEqual(w, native[i], `call ${i} (${calls[i].op})`));
});
