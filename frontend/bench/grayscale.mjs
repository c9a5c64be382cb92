// rgbaToGrayscale through the facade on a 4096 × 4096 RGBA image, against the floor every
// such call pays: copying the same 64 MiB into engine memory and out again. Medians of
// repeated runs, measured side by side in one run.
import { loadFacade } from "./engineFacade.mjs";

const side = 4096;
const pixels = side * side;
const runs = 15;

const { facade, exports: e } = await loadFacade();

const rgba = new Uint8Array(4 * pixels);
for (let i = 0; i < rgba.length; i++) rgba[i] = (Math.imul(i, 2654435761) >>> 24) & 0xff;

function median(label, fn) {
  fn();
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    fn();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  const ms = times[Math.floor(times.length / 2)];
  console.log(`${label.padEnd(52)} median ${ms.toFixed(2).padStart(8)} ms`);
  return ms;
}

console.log(`rgbaToGrayscale, ${side} x ${side} (wasm in Node ${process.version}, ${runs} runs)`);
const convert = median("facade rgbaToGrayscale", () => facade.rgbaToGrayscale(rgba, side, side));
const copy = median("floor: copy 64 MiB in, 16 MiB out, alloc/free", () => {
  const input = e.tw_op_alloc(rgba.length) >>> 0;
  new Uint8Array(e.memory.buffer, input, rgba.length).set(rgba);
  const out = e.tw_op_alloc(pixels) >>> 0;
  new Uint8Array(e.memory.buffer, out, pixels).slice();
  e.tw_op_free(out, pixels);
  e.tw_op_free(input, rgba.length);
});
console.log(`ratio conversion / copy floor: ${(convert / copy).toFixed(2)} (target <= 2)`);
