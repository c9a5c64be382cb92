// ROI quantification through the wasm module: the stated values of every result field, the
// annular-ring background, and the answers to bad input.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { instantiate } from "./engine.mjs";
import { OD_ABSENT_BITS, grayImage, quantify, settingsRecord } from "./quantify-records.mjs";

const f32 = Math.fround;
const OD_MODE = settingsRecord({ quantMode: 1 });

function assertReservedZero(results) {
  for (const r of results) assert.deepEqual(r.reserved, new Array(11).fill(0), `reserved bytes of ${r.id}`);
}

describe("worked example: a dark dot of 50 on 200", () => {
  const gray = grayImage(30, 30, (x, y) => ((x - 10) ** 2 + (y - 10) ** 2 <= 9 ? 50 : 200));
  const rois = [{ id: 1, cx: 10, cy: 10, r: 3 }, { id: 2, cx: 20, cy: 20, r: 3 }];
  const common = [
    { id: 1, type: 0, mean: 50, integratedDensity: 1450, rawIntDen: 1450, background: 200, ctcf: -4350, saturatedPercent: 0, saturated: 0, odBits: 0x3f352352 },
    { id: 2, type: 0, mean: 200, integratedDensity: 5800, rawIntDen: 5800, background: 200, ctcf: 0, saturatedPercent: 0, saturated: 0, odBits: 0x3dd815b8 },
  ];

  for (const [polarity, corrected, relativePercent] of [[0, [150, 0], [100, 0]], [1, [0, 0], [0, 0]]]) {
    test(`polarity ${polarity}`, () => {
      const { answer, results } = quantify({ gray, width: 30, height: 30, rois, settings: OD_MODE, polarity });
      assert.equal(answer, 4 + 2 * 56);
      results.forEach((r, k) => {
        const { reserved, od, ...fields } = r;
        assert.deepEqual(fields, { ...common[k], corrected: corrected[k], relativePercent: relativePercent[k] });
      });
      assert.ok(Math.abs(results[0].od - 0.70757) < 1e-5 && Math.abs(results[1].od - 0.10551) < 1e-5);
      assertReservedZero(results);
    });
  }
});

test("pixel counts of the disc", () => {
  const gray = new Uint8Array(100 * 100).fill(1); // rawIntDen counts the pixels
  const cases = [
    [50, 50, 1, 5], [50, 50, 0, 1], [50, 50, 0.5, 1], [10.5, 10.5, 1, 4], [10.5, 10.5, 0.6, 0],
    [50, 50, 2, 13], [50, 50, 2.3, 21], [50, 50, 3, 29], [50, 50, 5, 81], [50, 50, 10, 317],
    [0, 0, 3, 11], [50, 50, -1, 0], [50, 50, -0.3, 1],
    [NaN, 50, 3, 0], [50, NaN, 3, 0], [50, 50, NaN, 0], [250, 50, 3, 0],
  ];
  const rois = cases.map(([cx, cy, r], k) => ({ id: k + 1, cx, cy, r }));
  const { results } = quantify({ gray, width: 100, height: 100, rois });
  cases.forEach(([cx, cy, r, n], k) => assert.equal(results[k].rawIntDen, n, `(${cx}, ${cy}) r=${r}`));
});

describe("annular-ring median", () => {
  // A disc without pixels at (10.5, 10.5), radius 0.6, has the four pixels around it as ring.
  const ringOfFour = (values) => grayImage(20, 20, (x, y) => {
    const at = [[10, 10], [11, 10], [10, 11], [11, 11]].findIndex(([px, py]) => px === x && py === y);
    return at < 0 ? 0 : values[at];
  });

  test("even count: mean of the middle two; with no disc pixels corrected is B", () => {
    const { results: [r] } = quantify({ gray: ringOfFour([40, 10, 30, 20]), width: 20, height: 20, rois: [{ id: 1, cx: 10.5, cy: 10.5, r: 0.6 }] });
    assert.equal(r.mean, 0);
    assert.equal(r.background, 25);
    assert.equal(r.corrected, 25);
    assert.equal(r.odBits, OD_ABSENT_BITS);
  });

  test("a single ring value, and the values 1 to 10", () => {
    // 2 × 1 image, radius 0.5 at (0, 0): the ring is the pixel (1, 0) alone.
    const single = quantify({ gray: new Uint8Array([99, 5]), width: 2, height: 1, rois: [{ id: 1, cx: 0, cy: 0, r: 0.5 }] });
    assert.equal(single.results[0].background, 5);
    // One row of 21, radius 5 at (10, 0): disc 5..15, ring 0..4 and 16..20.
    const ring = [7, 3, 10, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 2, 8, 4, 6];
    const ten = quantify({ gray: new Uint8Array(ring), width: 21, height: 1, rois: [{ id: 1, cx: 10, cy: 0, r: 5 }] });
    assert.equal(ten.results[0].background, 5.5);
  });

  test("an empty ring gives B = 0: radius 0, and a ring wholly off the image", () => {
    const gray = new Uint8Array(9).fill(80);
    const { results } = quantify({ gray, width: 3, height: 3, rois: [{ id: 1, cx: 1, cy: 1, r: 0 }, { id: 2, cx: -40, cy: 1, r: 10 }] });
    assert.deepEqual(results.map((r) => [r.rawIntDen, r.background]), [[80, 0], [0, 0]]);
    assert.equal(results[0].corrected, 0);
    assert.equal(results[0].mean, 80);
  });
});

test("relativePercent against the strongest corrected value", () => {
  // Three pixel-less discs whose rings are 10, 20 and 40: corrected equals each B.
  const gray = grayImage(40, 10, (x) => (x < 10 ? 10 : x < 20 ? 20 : 40));
  const rois = [{ id: 1, cx: 4.5, cy: 4.5, r: 0.6 }, { id: 2, cx: 14.5, cy: 4.5, r: 0.6 }, { id: 3, cx: 34.5, cy: 4.5, r: 0.6 }];
  const dark = quantify({ gray, width: 40, height: 10, rois, polarity: 0 }).results;
  assert.deepEqual(dark.map((r) => r.corrected), [10, 20, 40]);
  assert.deepEqual(dark.map((r) => r.relativePercent), [25, 50, 100]);
  const light = quantify({ gray, width: 40, height: 10, rois, polarity: 1 }).results;
  assert.deepEqual(light.map((r) => r.relativePercent), [0, 0, 0]);
});

describe("saturation", () => {
  test("share of 255s against the warning level, for light dots", () => {
    const cases = [
      // [image, width, height, roi, warn, saturatedPercent, saturated]
      [grayImage(20, 1, (x) => (x === 3 ? 255 : 9)), 20, 1, { cx: 10, cy: 0, r: 10 }, 5, 5, 1],
      [grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 255 : 9)), 9, 9, { cx: 4, cy: 4, r: 2 }, 5, f32(100 / 13), 1],
      [grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 255 : 9)), 9, 9, { cx: 4, cy: 4, r: 2.3 }, 5, f32(100 / 21), 0],
      [new Uint8Array(25).fill(255), 5, 5, { cx: 2, cy: 2, r: 2 }, 5, 100, 1],
      [new Uint8Array(25).fill(255), 5, 5, { cx: 2.5, cy: 2.5, r: 0.6 }, 5, 0, 0],
      [new Uint8Array(25).fill(255), 5, 5, { cx: 2.5, cy: 2.5, r: 0.6 }, 0, 0, 1],
      [new Uint8Array(25).fill(255), 5, 5, { cx: 2.5, cy: 2.5, r: 0.6 }, -1, 0, 1],
      [new Uint8Array(25).fill(255), 5, 5, { cx: 2, cy: 2, r: 2 }, NaN, 100, 0],
      [new Uint8Array(25).fill(0), 5, 5, { cx: 2, cy: 2, r: 2 }, 5, 0, 0],
    ];
    for (const [gray, width, height, roi, warn, percent, saturated] of cases) {
      const { results: [r] } = quantify({ gray, width, height, rois: [{ id: 1, ...roi }], settings: settingsRecord({ warn }), polarity: 1 });
      assert.deepEqual([r.saturatedPercent, r.saturated], [percent, saturated], `${JSON.stringify(roi)} warn ${warn}`);
    }
  });

  test("share of 0s for dark dots: a dot burnt to black is flagged, 255 is not", () => {
    const cases = [
      // [image, roi, saturatedPercent, saturated]
      [grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 0 : 200)), { cx: 4, cy: 4, r: 2 }, f32(100 / 13), 1],
      [grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 0 : 200)), { cx: 4, cy: 4, r: 2.3 }, f32(100 / 21), 0],
      [grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 255 : 200)), { cx: 4, cy: 4, r: 2 }, 0, 0],
      [new Uint8Array(81).fill(0), { cx: 4, cy: 4, r: 2 }, 100, 1],
    ];
    for (const [gray, roi, percent, saturated] of cases) {
      const { results: [r] } = quantify({ gray, width: 9, height: 9, rois: [{ id: 1, ...roi }], polarity: 0 });
      assert.deepEqual([r.saturatedPercent, r.saturated], [percent, saturated], JSON.stringify(roi));
    }
  });
});

test("optical density only in OD mode and only for a mean above 0", () => {
  const gray = new Uint8Array([255, 127, 128, 0]);
  const rois = [
    { id: 1, cx: 0, cy: 0, r: 0 },     // mean 255: log10 1 = 0
    { id: 2, cx: 1.5, cy: 0, r: 0.5 }, // mean 127.5: log10 2
    { id: 3, cx: 3, cy: 0, r: 0 },     // mean 0: none
  ];
  const od = quantify({ gray, width: 4, height: 1, rois, settings: OD_MODE }).results;
  assert.deepEqual(od.map((r) => r.mean), [255, 127.5, 0]);
  assert.deepEqual(od.map((r) => r.odBits), [0, 0x3e9a209b, OD_ABSENT_BITS]);
  for (const quantMode of [0, 2]) {
    const plain = quantify({ gray, width: 4, height: 1, rois, settings: settingsRecord({ quantMode }) }).results;
    assert.deepEqual(plain.map((r) => r.odBits), [OD_ABSENT_BITS, OD_ABSENT_BITS, OD_ABSENT_BITS]);
  }
});

test("an unknown background method gives B = 0", () => {
  const gray = grayImage(9, 9, (x, y) => (x === 4 && y === 4 ? 30 : 220));
  const { results: [r] } = quantify({ gray, width: 9, height: 9, rois: [{ id: 1, cx: 4, cy: 4, r: 1 }], settings: settingsRecord({ method: 2 }), polarity: 1 });
  assert.deepEqual([r.background, r.mean, r.corrected], [0, f32(910 / 5), f32(910 / 5)]);
  assert.equal(r.ctcf, 910);
});

test("an image of width 0 answers a zero row per ROI", () => {
  for (const method of [0, 1]) {
    for (const [warn, saturated] of [[5, 0], [0, 1]]) {
      const { answer, results } = quantify({
        gray: new Uint8Array(0), width: 0, height: 7, rois: [{ id: 4, cx: 0, cy: 0, r: 3 }, { id: 4, cx: 1, cy: 1, r: 1 }],
        settings: settingsRecord({ quantMode: 1, method, radius: 5, warn }),
      });
      assert.equal(answer, 4 + 2 * 56);
      for (const r of results) {
        const { reserved, odBits, od, id, saturated: flag, ...values } = r;
        assert.equal(id, 4, "duplicate ids give two rows");
        assert.ok(Object.values(values).every((v) => v === 0), JSON.stringify(values));
        assert.equal(odBits, OD_ABSENT_BITS);
        assert.equal(flag, saturated);
      }
      assertReservedZero(results);
    }
  }
});

describe("result list and capacity", () => {
  const gray = new Uint8Array(16).fill(3);
  const rois = [{ id: 1, cx: 1, cy: 1, r: 1 }, { id: 2, cx: 2, cy: 2, r: 1 }];

  test("an empty list answers the count 0 alone", () => {
    const { answer, written } = quantify({ gray, width: 4, height: 4, rois: [], capacity: 4 });
    assert.equal(answer, 4);
    assert.deepEqual([...written.subarray(0, 4)], [0, 0, 0, 0]);
    assert.equal(quantify({ gray, width: 4, height: 4, rois: [], capacity: 3 }).answer, 0);
  });

  test("a list one byte too long for the output is withheld whole", () => {
    const { answer, written } = quantify({ gray, width: 4, height: 4, rois, capacity: 4 + 2 * 56 - 1 });
    assert.equal(answer, 0);
    assert.ok(written.every((b) => b === 0xa5));
    assert.equal(quantify({ gray, width: 4, height: 4, rois, capacity: 4 + 2 * 56 }).answer, 4 + 2 * 56);
  });
});

test("bad arguments answer 0 and write nothing", () => {
  const gray = new Uint8Array(12).fill(100);
  const rois = [{ id: 1, cx: 1, cy: 1, r: 1 }];
  const good = { gray, width: 4, height: 3, rois };
  const cases = {
    "gray 0": { nullPointer: "gray" },
    "rois 0": { nullPointer: "rois" },
    "settings 0": { nullPointer: "settings" },
    "out 0": { nullPointer: "out" },
    "gray length short": { grayLength: 11 },
    "gray length long": { grayLength: 13 },
    "width × height wraps to the length": { width: 65536, height: 65536, grayLength: 0 },
    "ROI list shorter than its count": { roisLength: 19 },
    "ROI list of 3 bytes": { roisLength: 3, roiBytes: new Uint8Array(3) },
    // 4 + 16 × 2^28 wraps to 4 in 32 bits; the exact length never matches.
    "count whose 16-fold does not fit": { roiBytes: new Uint8Array([0, 0, 0, 16]) },
    "settings of 15 bytes": { settingsLength: 15 },
  };
  for (const [name, changes] of Object.entries(cases)) {
    const { answer, written } = quantify({ ...good, ...changes });
    assert.equal(answer, 0, name);
    assert.ok(written.every((b) => b === 0xa5), `${name}: nothing written`);
  }
  const longer = new Uint8Array(17);
  longer.set(settingsRecord());
  longer[16] = 0xff;
  assert.equal(quantify({ ...good, settings: longer }).answer, 60, "a longer settings buffer is accepted");
});

test("calls repeat with the same bytes", () => {
  const engine = instantiate();
  const gray = grayImage(64, 48, (x, y) => (x * 7 + y * 13) % 256);
  const rois = [{ id: 9, cx: 20.25, cy: 17.5, r: 6.5 }, { id: 3, cx: 60, cy: 40, r: 12 }];
  for (const method of [0, 1]) {
    const settings = settingsRecord({ quantMode: 1, method, radius: 9 });
    const first = quantify({ engine, gray, width: 64, height: 48, rois, settings });
    const second = quantify({ engine, gray, width: 64, height: 48, rois, settings });
    assert.deepEqual(second.written, first.written);
  }
});
