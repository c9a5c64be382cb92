// Engine operations through the wasm module in Node, at the largest image the interface
// sends (4096 × 4096). Prints milliseconds per call and the ratio to a plain JavaScript
// baseline of the same pass measured in the same run.
import { readFileSync } from "node:fs";

const side = 4096;
const pixels = side * side;
const wasm = readFileSync(new URL("../../build/wasm/engine.wasm", import.meta.url));
const { instance } = await WebAssembly.instantiate(wasm, {});
const e = instance.exports;

function time(label, runs, fn) {
  fn();
  const start = process.hrtime.bigint();
  for (let i = 0; i < runs; i++) fn();
  const ms = Number(process.hrtime.bigint() - start) / 1e6 / runs;
  console.log(`${label.padEnd(44)} ${ms.toFixed(2).padStart(9)} ms`);
  return ms;
}

const rgba = new Uint8Array(4 * pixels);
for (let i = 0; i < rgba.length; i++) rgba[i] = (i * 2654435761) >>> 24;

const input = e.tw_op_alloc(rgba.length) >>> 0;
new Uint8Array(e.memory.buffer, input, rgba.length).set(rgba);
const out = e.tw_op_alloc(pixels) >>> 0;

console.log(`engine benchmarks (wasm in Node ${process.version}), ${side} x ${side} pixels`);
const engineGray = time("tw_op_g (RGBA to gray)", 10, () => e.tw_op_g(input, rgba.length, side, side, out));
const jsGray = time("baseline: same conversion in plain JS", 10, () => {
  const gray = new Uint8Array(pixels);
  for (let i = 0, j = 0; i < pixels; i++, j += 4) {
    gray[i] = Math.floor((299 * rgba[j] + 587 * rgba[j + 1] + 114 * rgba[j + 2] + 500) / 1000);
  }
});
console.log(`ratio engine / baseline: ${(engineGray / jsGray).toFixed(2)}`);
time("tw_op_p (polarity)", 10, () => e.tw_op_p(out, pixels, side, side));
time("copy-in round (alloc, copy 64 MiB, free)", 10, () => {
  const p = e.tw_op_alloc(rgba.length) >>> 0;
  new Uint8Array(e.memory.buffer, p, rgba.length).set(rgba);
  e.tw_op_free(p, rgba.length);
});

// The facade conversion against its copy floor.
await import("./grayscale.mjs");

// Interface start-up and the size of the built interface.
await import("./pageLoad.mjs");
