// The rolling-ball surface kept by the caller, through the wasm module: tw_op_qs with the
// surface of tw_op_s answers the bytes of tw_op_q (on the rolling-ball cases of the module's
// quantification tests and on random inputs), and the native build answers both operations
// with the same bytes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { generator, instantiate, pick, randomBytes, runInWasm, runNatively } from "./engine.mjs";
import { grayImage, roiList, settingsRecord } from "./quantify-records.mjs";

const FILL = 0xa5;

/** tw_op_q, then tw_op_s and tw_op_qs, on one engine; the output blocks as they were left. */
function bothWays(engine, { gray, width, height, rois, settings, polarity }) {
  const { exports: e, bytes, copyIn } = engine;
  const count = new DataView(rois.buffer, rois.byteOffset).getUint32(0, true);
  const capacity = 4 + 56 * Math.max(count, 1);
  const taken = [];
  const block = (data) => {
    const pointer = copyIn(data.length ? data : new Uint8Array(1));
    taken.push([pointer, Math.max(data.length, 1)]);
    return pointer;
  };
  const output = (size) => {
    const pointer = e.tw_op_alloc(size) >>> 0;
    bytes(pointer, size).fill(FILL);
    taken.push([pointer, size]);
    return pointer;
  };
  const grayAt = block(gray);
  const listAt = block(rois);
  const settingsAt = block(settings);
  const radius = new DataView(settings.buffer, settings.byteOffset).getUint32(8, true);

  const oneShotOut = output(capacity);
  const oneShot = e.tw_op_q(grayAt, gray.length, width, height, listAt, rois.length, settingsAt, 16, polarity, oneShotOut, capacity) >>> 0;
  const surfaceSize = 4 * gray.length;
  const surfaceAt = output(Math.max(surfaceSize, 1));
  const surfaceLength = e.tw_op_s(grayAt, gray.length, width, height, radius, polarity, surfaceAt, surfaceSize) >>> 0;
  const twoStepOut = output(capacity);
  const twoStep = e.tw_op_qs(grayAt, gray.length, width, height, listAt, rois.length, settingsAt, 16, polarity,
    surfaceLength ? surfaceAt : 0, surfaceLength, twoStepOut, capacity) >>> 0;
  const result = {
    oneShot: { answer: oneShot, written: bytes(oneShotOut, capacity).slice() },
    twoStep: { answer: twoStep, written: bytes(twoStepOut, capacity).slice() },
  };
  for (const [pointer, size] of taken) e.tw_op_free(pointer, size);
  return result;
}

function assertSameBytes(engine, call, what) {
  const { oneShot, twoStep } = bothWays(engine, call);
  assert.equal(twoStep.answer, oneShot.answer, what);
  assert.deepEqual(twoStep.written, oneShot.written, what);
}

/** Radius-0 ROIs on every pixel (each reads the surface value there) and a few discs. */
function probingRois(width, height) {
  const rois = [];
  if (width * height <= 4096) {
    for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) rois.push({ id: rois.length, cx: x, cy: y, r: 0 });
  }
  rois.push({ id: 1, cx: width / 2, cy: height / 2, r: 5 }, { id: 2, cx: 0, cy: 0, r: 3 },
    { id: 3, cx: width - 1, cy: height - 1, r: 1.5 }, { id: 4, cx: NaN, cy: 1, r: 2 }, { id: 5, cx: -4, cy: height / 2, r: 6 });
  return roiList(rois);
}

// The images and radii of quantify-rolling-ball.test.mjs.
const ROLLING_BALL_CASES = [
  ...[[[0, 10, 0], 1], [[0, 10, 0, 0, 0], 2], [[0, 100, 100, 100, 0], 1], [[0, 100, 100, 100, 0], 50]].flatMap(([line, radius]) => [
    { name: `row ${line}`, gray: new Uint8Array(line), width: line.length, height: 1, radii: [radius] },
    { name: `column ${line}`, gray: new Uint8Array(line), width: 1, height: line.length, radii: [radius] },
  ]),
  { name: "spike", gray: grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 100 : 0)), width: 3, height: 3, radii: [1] },
  { name: "pit", gray: grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 50 : 200)), width: 3, height: 3, radii: [1] },
  { name: "uniform", gray: new Uint8Array(120 * 90).fill(140), width: 120, height: 90, radii: [1, 5, 60, 200] },
  { name: "pattern", gray: grayImage(50, 40, (x, y) => (x * 31 + y * 17) % 256), width: 50, height: 40, radii: [0] },
  { name: "xor", gray: grayImage(300, 200, (x, y) => (x ^ y) & 255), width: 300, height: 200, radii: [30] },
  { name: "product", gray: grayImage(256, 256, (x, y) => (x * y) & 255), width: 256, height: 256, radii: [40] },
];

/** Random calls: images, ROI lists with odd coordinates, every settings code and polarity. */
function randomCalls(seed, rounds) {
  const next = generator(seed);
  const calls = [];
  for (let round = 0; round < rounds; round++) {
    const width = 1 + (next() % (round % 8 === 0 ? 200 : 40));
    const height = 1 + (next() % (round % 5 === 0 ? 150 : 40));
    const gray = randomBytes(width * height, seed + round);
    if (round % 2) gray.forEach((_, p) => { gray[p] = ((p % width) * 3 + Math.floor(p / width) * 5 + (next() & 3)) & 255; });
    const coordinate = (span) => pick(next, [NaN, -Infinity, -3.25, 0.5, (next() % (4 * span + 40)) / 4 - 5, (next() % (4 * span)) / 4]);
    const rois = Array.from({ length: pick(next, [0, 1, 2, 5, 17]) }, () => ({
      id: next() % 5, cx: coordinate(width), cy: coordinate(height), r: pick(next, [0, 0.6, 1, 3.5, (next() % 80) / 4, -1, NaN]),
    }));
    calls.push({
      gray, width, height, rois: roiList(rois), polarity: pick(next, [0, 1, 7]),
      settings: settingsRecord({
        quantMode: pick(next, [0, 1]), method: pick(next, [0, 1, 1, 1, 2]),
        radius: pick(next, [0, 1, 3, 7, 50, 200, 0xffffffff]), warn: pick(next, [5, 0, NaN]),
      }),
    });
  }
  return calls;
}

describe("tw_op_qs with the surface of tw_op_s", () => {
  test("answers the bytes of tw_op_q on every rolling-ball case of the module's tests", () => {
    const engine = instantiate();
    for (const { name, gray, width, height, radii } of ROLLING_BALL_CASES) {
      const rois = probingRois(width, height);
      for (const radius of radii) {
        for (const polarity of [0, 1]) {
          for (const quantMode of [0, 1]) {
            assertSameBytes(engine, { gray, width, height, rois, polarity, settings: settingsRecord({ quantMode, method: 1, radius }) },
              `${name} R=${radius} polarity ${polarity}`);
          }
        }
      }
    }
  });

  test("answers the bytes of tw_op_q on random inputs", () => {
    const engine = instantiate();
    randomCalls(41, 200).forEach((call, round) => assertSameBytes(engine, call, `round ${round}`));
  });

  test("a surface for a drag: repeated calls keep the memory where it was", () => {
    const engine = instantiate();
    const { exports: e, copyIn } = engine;
    const [width, height] = [256, 256];
    const gray = copyIn(grayImage(width, height, (x, y) => (x * y) & 255));
    const surface = e.tw_op_alloc(4 * width * height) >>> 0;
    assert.equal(e.tw_op_s(gray, width * height, width, height, 40, 0, surface, 4 * width * height) >>> 0, 4 * width * height);
    const settings = copyIn(settingsRecord({ method: 1, radius: 40 }));
    const step = (i) => {
      const list = copyIn(roiList([{ id: 1, cx: 20 + (i % 200), cy: 99, r: 9 }]));
      const out = e.tw_op_alloc(60) >>> 0;
      assert.equal(e.tw_op_qs(gray, width * height, width, height, list, 20, settings, 16, 0, surface, 4 * width * height, out, 60) >>> 0, 60);
      e.tw_op_free(out, 60);
      e.tw_op_free(list, 20);
    };
    for (let i = 0; i < 3; i++) step(i);
    const warmed = e.memory.buffer.byteLength;
    for (let i = 0; i < 200; i++) step(i);
    assert.equal(e.memory.buffer.byteLength, warmed);
  });
});

test("native and wasm builds agree on tw_op_s and tw_op_qs", () => {
  const calls = [];
  for (const { gray, width, height, rois, settings, polarity } of randomCalls(77, 60)) {
    const radius = new DataView(settings.buffer).getUint32(8, true);
    const surfaceBytes = 4 * width * height;
    // The surface each build computed is compared; the one tw_op_qs reads is the wasm's.
    calls.push({ op: "tw_op_s", args: [{ input: gray }, gray.length, width, height, radius, polarity, { output: surfaceBytes }, pick(generator(radius + 1), [surfaceBytes, surfaceBytes, surfaceBytes - 1])] });
    const [surface] = runInWasm([calls.at(-1)])[0].outputs;
    const capacity = 4 + 56 * Math.max(rois.length > 4 ? (rois.length - 4) / 16 : 0, 1);
    calls.push({
      op: "tw_op_qs",
      args: [{ input: gray }, gray.length, width, height, { input: rois }, rois.length, { input: settings }, 16, polarity,
        { input: surface }, surfaceBytes, { output: capacity }, capacity],
    });
  }
  // Bad input: a short surface length, and an image whose length does not match.
  const gray = randomBytes(35, 5);
  calls.push({ op: "tw_op_s", args: [{ input: gray }, 34, 7, 5, 3, 0, { output: 140 }, 140] });
  calls.push({ op: "tw_op_qs", args: [{ input: gray }, 35, 7, 5, { input: roiList([{ id: 1, cx: 3, cy: 2, r: 2 }]) }, 20, { input: settingsRecord({ method: 1, radius: 3 }) }, 16, 0, { input: new Uint8Array(140) }, 136, { output: 60 }, 60] });
  const wasm = runInWasm(calls);
  const native = runNatively(calls);
  assert.equal(native.length, wasm.length);
  wasm.forEach((answer, i) => assert.deepEqual(native[i], answer, `call ${i} (${calls[i].op})`));
  assert.ok(wasm.some((answer, i) => calls[i].op === "tw_op_qs" && answer.answer > 4), "some calls measured ROIs");
});
