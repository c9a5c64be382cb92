// tw_op_t, the global thresholds on their own, through the wasm module.
import assert from "node:assert/strict";
import { test } from "node:test";
import { instantiate } from "./engine.mjs";
import { METHOD, threshold } from "./detect-fixtures.mjs";

/** Bytes with `count` pixels of each value: values([50, 6], [200, 4]). */
const values = (...groups) => Uint8Array.from(groups.flatMap(([v, count]) => Array(count).fill(v)));

test("stated thresholds", () => {
  const cases = [
    ["otsu, one gray value", values([77, 10]), METHOD.otsu, 0],
    ["otsu, 50 and 200", values([50, 6], [200, 4]), METHOD.otsu, 50],
    ["isodata, 50 and 200 (128 → 125 → 125)", values([50, 6], [200, 4]), METHOD.isodata, 125],
    ["li, as many at 50 as at 200 (125 → 108.2 → 108.2)", values([50, 5], [200, 5]), METHOD.li, 108],
    ["triangle, more at 50: the line from 50 to 200", values([50, 6], [200, 4]), METHOD.triangle, 51],
    ["triangle, more at 200: the line from 50 to 200 as well", values([50, 4], [200, 6]), METHOD.triangle, 199],
    // Li leaves zeros out of its classes (counted, the lower mean would be 25 and T 84)…
    ["li leaves zeros out of its classes", values([0, 4], [50, 4], [200, 4]), METHOD.li, 108],
    // … but starts from the mean with them: 36.4 has no class below it, so Li stops there
    // (from 127.5, the mean without zeros, it would reach 112).
    ["li starts from the mean with the zeros", values([0, 10], [50, 1], [60, 1], [200, 2]), METHOD.li, 36],
  ];
  for (const [name, bytes, method, expected] of cases) assert.equal(threshold(bytes, method), expected, name);
});

test("answers 128 for method codes above 3, no pixels and no pointer", () => {
  const { exports: e, copyIn } = instantiate();
  const gray = copyIn(values([50, 6], [200, 4]));
  for (const method of [4, 5, 0xffffffff]) assert.equal(e.tw_op_t(gray, 10, method) >>> 0, 128, `method ${method}`);
  for (const method of [0, 1, 2, 3]) {
    assert.equal(e.tw_op_t(gray, 0, method) >>> 0, 128, "length 0");
    assert.equal(e.tw_op_t(0, 10, method) >>> 0, 128, "pointer 0");
    // A block that runs past the end of the memory is not read.
    assert.equal(e.tw_op_t(gray, 0xffffff00, method) >>> 0, 128, "past the memory");
  }
});

test("answers stay within 0 to 255 on arbitrary bytes", () => {
  for (let seed = 1; seed < 200; seed++) {
    const bytes = Uint8Array.from({ length: 1 + (seed * 37) % 500 }, (_, i) => (i * seed * 2654435761) >>> 24 & (seed % 2 ? 0xff : 0x0f));
    for (const method of [0, 1, 2, 3]) {
      const t = threshold(bytes, method);
      assert.ok(t >= 0 && t <= 255, `seed ${seed} method ${method}: ${t}`);
    }
  }
});
