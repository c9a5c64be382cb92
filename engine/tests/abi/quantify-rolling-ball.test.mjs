// The rolling-ball background through the wasm module: its surface as each ROI's background
// in tw_op_q, and the whole-image subtraction tw_op_r.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { instantiate } from "./engine.mjs";
import { grayImage, quantify, roiList, settingsRecord } from "./quantify-records.mjs";

const f32 = Math.fround;
const LIGHT_ON_DARK = 1; // the invert flag is clear
const DARK_ON_LIGHT = 0; // the invert flag is set
const rolling = (radius) => settingsRecord({ method: 1, radius });

/** The surface value under each pixel: the background of a radius-0 ROI on it. */
function surfaceOf(gray, width, height, radius, polarity = LIGHT_ON_DARK) {
  const rois = [];
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) rois.push({ id: rois.length + 1, cx: x, cy: y, r: 0 });
  return quantify({ gray, width, height, rois, settings: rolling(radius), polarity }).results.map((r) => r.background);
}

describe("background surface", () => {
  test("line envelopes", () => {
    const cases = [
      [[0, 10, 0], 1, [0, 0.5, 0]],
      [[0, 10, 0, 0, 0], 2, [0, 0.25, 0, 0, 0]],
      [[0, 100, 100, 100, 0], 1, [0, 0.5, 2, 0.5, 0]],
      [[0, 100, 100, 100, 0], 50, [0, f32(0.01), f32(0.04), f32(0.01), 0]],
    ];
    for (const [line, radius, envelope] of cases) {
      assert.deepEqual(surfaceOf(new Uint8Array(line), line.length, 1, radius), envelope, `${line} R=${radius}`);
      assert.deepEqual(surfaceOf(new Uint8Array(line), 1, line.length, radius), envelope, `column ${line} R=${radius}`);
    }
  });

  test("3 × 3 smoothing of a spike, flag clear", () => {
    const spike = grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 100 : 0));
    assert.deepEqual(surfaceOf(spike, 3, 3, 1), [0, 0, 0, 0, f32(0.5 / 9), 0, 0, 0, 0]);
  });

  test("3 × 3 pit with the flag set: the surface hangs over the dark centre", () => {
    const pit = grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 50 : 200));
    const background = f32(255 - f32(495.5 / 9)); // inverted envelope 55.5 among 55s
    assert.deepEqual(surfaceOf(pit, 3, 3, 1, DARK_ON_LIGHT), [200, 200, 200, 200, background, 200, 200, 200, 200]);
    const { results: [r] } = quantify({ gray: pit, width: 3, height: 3, rois: [{ id: 1, cx: 1, cy: 1, r: 0 }], settings: rolling(1), polarity: DARK_ON_LIGHT });
    assert.equal(r.mean, 50);
    assert.equal(r.background, background);
    assert.equal(r.corrected, f32(background - 50));
    assert.ok(Math.abs(r.background - 199.94444) < 1e-4 && Math.abs(r.corrected - 149.94444) < 1e-4);
  });

  test("B is the mean of the surface over the disc", () => {
    const { results: [r] } = quantify({ gray: new Uint8Array([0, 10, 0]), width: 3, height: 1, rois: [{ id: 1, cx: 1, cy: 0, r: 1 }], settings: rolling(1), polarity: LIGHT_ON_DARK });
    assert.equal(r.background, f32(0.5 / 3));
    const empty = quantify({ gray: new Uint8Array([0, 10, 0]), width: 3, height: 1, rois: [{ id: 1, cx: 0.5, cy: 0.5, r: 0.2 }], settings: rolling(1) });
    assert.equal(empty.results[0].background, 0);
  });

  test("a uniform image gives every ROI corrected 0", () => {
    const gray = new Uint8Array(120 * 90).fill(140);
    const rois = [{ id: 1, cx: 10, cy: 10, r: 5 }, { id: 2, cx: 60.5, cy: 44, r: 20 }, { id: 3, cx: 119, cy: 89, r: 3 }];
    for (const polarity of [DARK_ON_LIGHT, LIGHT_ON_DARK]) {
      for (const radius of [1, 5, 60, 200]) {
        const { results } = quantify({ gray, width: 120, height: 90, rois, settings: rolling(radius), polarity });
        assert.deepEqual(results.map((r) => [r.background, r.corrected]), [[140, 0], [140, 0], [140, 0]], `R=${radius}`);
      }
    }
  });

  test("radius 0: the image itself, so B is each ROI's own mean", () => {
    const gray = grayImage(50, 40, (x, y) => (x * 31 + y * 17) % 256);
    const rois = [{ id: 1, cx: 10, cy: 12, r: 6 }, { id: 2, cx: 33.3, cy: 20.7, r: 9.5 }, { id: 3, cx: 49, cy: 0, r: 4 }];
    for (const polarity of [DARK_ON_LIGHT, LIGHT_ON_DARK]) {
      const { results } = quantify({ gray, width: 50, height: 40, rois, settings: rolling(0), polarity });
      for (const r of results) {
        assert.equal(r.background, r.mean, `ROI ${r.id}`);
        assert.equal(r.corrected, 0);
      }
    }
  });
});

describe("memory", () => {
  function fillMemory(e) {
    const filler = [];
    for (let size = 1 << 30; size >= 4; size = Math.floor(size / 2)) {
      for (let p; (p = e.tw_op_alloc(size) >>> 0) !== 0;) filler.push([p, size]);
    }
    return () => filler.forEach(([p, size]) => e.tw_op_free(p, size));
  }

  test("exhausted memory fails a rolling-ball call whole and leaves the engine usable", () => {
    const engine = instantiate();
    const gray = grayImage(300, 200, (x, y) => (x ^ y) & 255);
    const rois = [{ id: 1, cx: 100, cy: 100, r: 20 }];
    const expected = quantify({ engine, gray, width: 300, height: 200, rois, settings: rolling(30) }).written;
    // The call's own blocks are taken before the filler, so only the engine's working memory is short.
    const { exports: e, bytes, copyIn } = engine;
    const input = copyIn(gray);
    const list = copyIn(roiList(rois));
    const settings = copyIn(rolling(30));
    const none = copyIn(new Uint8Array(4));
    const out = e.tw_op_alloc(60) >>> 0;
    const release = fillMemory(e);
    bytes(out, 60).fill(0xee);
    assert.throws(() => e.tw_op_q(input, gray.length, 300, 200, list, 20, settings, 16, 0, out, 60), WebAssembly.RuntimeError);
    assert.ok(bytes(out, 60).every((b) => b === 0xee), "nothing written");
    // An empty list computes nothing, not even the surface, so it still answers.
    assert.equal(e.tw_op_q(input, gray.length, 300, 200, none, 4, settings, 16, 0, out, 60) >>> 0, 4);
    release();
    assert.equal(e.tw_op_q(input, gray.length, 300, 200, list, 20, settings, 16, 0, out, 60) >>> 0, 60);
    assert.deepEqual(bytes(out, 60), expected.subarray(0, 60));
  });

  test("repeated rolling-ball calls stop growing the memory", () => {
    const engine = instantiate();
    const gray = grayImage(256, 256, (x, y) => (x * y) & 255);
    const call = () => quantify({ engine, gray, width: 256, height: 256, rois: [{ id: 1, cx: 99, cy: 99, r: 9 }], settings: rolling(40) });
    for (let i = 0; i < 3; i++) call();
    const warmed = engine.exports.memory.buffer.byteLength;
    for (let i = 0; i < 50; i++) call();
    assert.equal(engine.exports.memory.buffer.byteLength, warmed);
  });
});

describe("tw_op_r", () => {
  function subtract(gray, width, height, radius, { grayLength = gray.length, nullGray = false, nullOut = false } = {}) {
    const { exports: e, bytes, copyIn } = instantiate();
    const input = copyIn(gray.length ? gray : new Uint8Array(1));
    const size = Math.max(Math.min(width * height, 1 << 20), 1);
    const out = e.tw_op_alloc(size) >>> 0;
    bytes(out, size).fill(0xa5);
    const answer = e.tw_op_r(nullGray ? 0 : input, grayLength, width, height, radius, nullOut ? 0 : out) >>> 0;
    return { answer, out: [...bytes(out, size)] };
  }

  test("uniform images and radius 0 answer all 0", () => {
    for (const radius of [1, 5, 50, 4000]) {
      assert.deepEqual(subtract(new Uint8Array(35).fill(170), 7, 5, radius), { answer: 35, out: new Array(35).fill(0) });
    }
    const noisy = grayImage(7, 5, (x, y) => (x * 97 + y * 41) % 256);
    assert.deepEqual(subtract(noisy, 7, 5, 0), { answer: 35, out: new Array(35).fill(0) });
  });

  test("a centred 3 × 3 block of 100 on 0", () => {
    const block = grayImage(5, 5, (x, y) => (x >= 1 && x <= 3 && y >= 1 && y <= 3 ? 100 : 0));
    const expected = (centre) => grayImage(5, 5, (x, y) => (x === 2 && y === 2 ? centre : block[y * 5 + x]));
    assert.deepEqual(subtract(block, 5, 5, 1).out, [...expected(99)]);
    assert.deepEqual(subtract(block, 5, 5, 50).out, [...expected(100)]);
  });

  test("a spike keeps its height; halves round away from zero; a surface above the pixel gives 0", () => {
    const spike = grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 100 : 0));
    assert.deepEqual(subtract(spike, 3, 3, 1).out, [0, 0, 0, 0, 100, 0, 0, 0, 0]);
    // 11 − 0.5 = 10.5 becomes 11.
    assert.deepEqual(subtract(new Uint8Array([0, 11, 0]), 3, 1, 1).out, [0, 11, 0]);
    // A pit of 0 in 100: corners 100 − 1, edges 100 − 0.5, the centre 0 − 6 ÷ 9 below 0.
    const pit = grayImage(3, 3, (x, y) => (x === 1 && y === 1 ? 0 : 100));
    assert.deepEqual(subtract(pit, 3, 3, 1).out, [99, 100, 99, 100, 0, 100, 99, 100, 99]);
  });

  test("bad arguments answer 0 and write nothing", () => {
    const gray = new Uint8Array(12).fill(9);
    const cases = {
      "gray 0": [gray, 4, 3, { nullGray: true }],
      "out 0": [gray, 4, 3, { nullOut: true }],
      "length short": [gray, 4, 3, { grayLength: 11 }],
      "product wraps": [gray, 65536, 65536, { grayLength: 0 }],
      "no pixels": [new Uint8Array(0), 0, 3, {}],
    };
    for (const [name, [image, width, height, options]] of Object.entries(cases)) {
      const { answer, out } = subtract(image, width, height, 3, options);
      assert.equal(answer, 0, name);
      assert.ok(out.slice(0, 12).every((b) => b === 0xa5), `${name}: nothing written`);
    }
  });
});
