// rgbaToGrayscale through the facade on a 4096 × 4096 RGBA image, against the floor every
// such call pays: copying the same 64 MiB into engine memory and 16 MiB out again. The two
// take turns, call by call, so that a change of machine load or of how the runtime hands out
// the 16 MiB result (fresh pages or reused ones, several milliseconds apart) meets both alike.
import { loadFacade } from "./engineFacade.mjs";
import { median } from "./statistics.mjs";

const side = 4096;
const pixels = side * side;
const turns = 21;

const { facade, exports: e } = await loadFacade();

const rgba = new Uint8Array(4 * pixels);
for (let i = 0; i < rgba.length; i++) rgba[i] = (Math.imul(i, 2654435761) >>> 24) & 0xff;

const measured = {
  "facade rgbaToGrayscale": () => facade.rgbaToGrayscale(rgba, side, side),
  "floor: copy 64 MiB in, 16 MiB out, alloc/free": () => {
    const input = e.tw_op_alloc(rgba.length) >>> 0;
    new Uint8Array(e.memory.buffer, input, rgba.length).set(rgba);
    const out = e.tw_op_alloc(pixels) >>> 0;
    new Uint8Array(e.memory.buffer, out, pixels).slice();
    e.tw_op_free(out, pixels);
    e.tw_op_free(input, rgba.length);
  },
  // For reference: the 64 MiB copy in alone, without the result's way out.
  "copy 64 MiB in alone": () => {
    const input = e.tw_op_alloc(rgba.length) >>> 0;
    new Uint8Array(e.memory.buffer, input, rgba.length).set(rgba);
    e.tw_op_free(input, rgba.length);
  },
  // The engine's share of the facade call, for reading the ratio.
  "tw_op_g alone (input already in)": () => {
    const input = e.tw_op_alloc(rgba.length) >>> 0;
    const out = e.tw_op_alloc(pixels) >>> 0;
    e.tw_op_g(input, rgba.length, side, side, out);
    e.tw_op_free(out, pixels);
    e.tw_op_free(input, rgba.length);
  },
};

const times = Object.fromEntries(Object.keys(measured).map((label) => [label, []]));
for (const run of Object.values(measured)) run();
for (let turn = 0; turn < turns; turn++) {
  for (const [label, run] of Object.entries(measured)) {
    const start = process.hrtime.bigint();
    run();
    times[label].push(Number(process.hrtime.bigint() - start) / 1e6);
  }
}

console.log(`rgbaToGrayscale, ${side} x ${side} (wasm in Node ${process.version}, ${turns} turns)`);
const medians = {};
for (const [label, values] of Object.entries(times)) {
  medians[label] = median(values);
  console.log(`${label.padEnd(52)} median ${medians[label].toFixed(2).padStart(8)} ms`);
}
const [convert, copy, copyIn] = Object.values(medians);
console.log(`ratio conversion / copy floor: ${(convert / copy).toFixed(2)} (target <= 2)`);
console.log(`ratio conversion / copy in alone: ${(convert / copyIn).toFixed(2)} (for reference)`);
