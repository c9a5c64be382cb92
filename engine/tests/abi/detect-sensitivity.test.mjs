// The sensitivity through the wasm module: the binary32 offsets of the global methods and
// the adaptive constant C at every slider position, seen through the width of a band.
//
// The images vary along x only, as ramps of slope 1 whose bends change the slope by one
// step: such profiles pass the smoothing unchanged, so the threshold of the raw image
// (tw_op_t) is the one detection uses, and the foreground is a band of whole columns. The
// opening then leaves the band's columns off the frame, rows 1 to height − 2.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  DARK_ON_LIGHT, LIGHT_ON_DARK, METHOD, SLIDER, detect, image, radiusOfArea, threshold,
} from "./detect-fixtures.mjs";

// (1 − s) × 80 and C at each slider position, as binary32 values.
const OFFSETS = [56, 52, 48, 44, 40, 36, 31.999998, 28.000002, 24, 20, 15.999999, 11.999998, 8.000002, 4.000001, 0];
const CONSTANTS = [11, 11, 10, 10, 9, 8, 8, 7, 7, 6, 5, 5, 4, 4, 3];

function cutoff(t, offset, polarity) {
  const moved = Math.fround(polarity === DARK_ON_LIGHT ? t - Math.fround(offset) : Math.fround(offset) + t);
  return Math.trunc(Math.min(254, Math.max(1, moved)));
}

/** One dot for a band of `columns` × `rows` pixels, or none when it is too small. */
function bandDot(first, columns, rows) {
  if (columns < 3 || columns * rows < 50) return [];
  return [{ id: 1, cx: first + (columns - 1) / 2, cy: (rows + 1) / 2, radius: radiusOfArea(columns * rows) }];
}

test("offsets below T with dark-on-light, at T = 20, 30, 50 and 100", () => {
  // Ramp 0, 1, 2 … up to a plateau; Otsu's T of these profiles.
  const ramps = [[20, 31, 101], [30, 46, 201], [50, 76, 501], [100, 153, 612]];
  for (const [t, plateau, width] of ramps) {
    SLIDER.forEach((s, i) => {
      const c = cutoff(t, OFFSETS[i], DARK_ON_LIGHT);
      // Columns 0 … c − 1 are below the cutoff; a square band of them stays open.
      const height = c + 1;
      const img = image(width, height, 0).columns((x) => Math.min(x, plateau));
      assert.equal(threshold(img.pixels, METHOD.otsu), t);
      assert.deepEqual(detect(img, { sensitivity: s, method: METHOD.otsu }), bandDot(1, c - 1, height - 2), `T ${t}, s ${s}, c ${c}`);
    });
  }
  // The stated example: with s = 0.9, T = 30 gives 21 and T = 100 gives 92.
  assert.equal(cutoff(30, OFFSETS[12], DARK_ON_LIGHT), 21);
  assert.equal(cutoff(100, OFFSETS[12], DARK_ON_LIGHT), 92);
});

test("offsets above T with light-on-dark, at T = 0", () => {
  // Zeros, then a ramp up to 70 at the right edge: the mean stays below 1, so Li stops at
  // once and answers 0, and each truncated offset shows.
  const width = 2600;
  const rampStart = width - 71;
  SLIDER.forEach((s, i) => {
    const c = cutoff(0, OFFSETS[i], LIGHT_ON_DARK);
    assert.equal(c, Math.max(1, Math.trunc(OFFSETS[i])));
    const first = rampStart + c + 1;  // the first column above c
    const columns = width - 1 - first;
    const img = image(width, columns + 2, 0).columns((x) => Math.max(0, x - rampStart));
    assert.equal(threshold(img.pixels, METHOD.li), 0);
    assert.deepEqual(detect(img, { sensitivity: s, polarity: LIGHT_ON_DARK, method: METHOD.li }), bandDot(first, columns, columns), `s ${s}`);
  });
});

test("adaptive constant C at every slider position, both polarities, for window radii 40 and 256", () => {
  // A valley (or ridge) of slope 1 with a flat bottom two pixels wide; the window mean of
  // a column is that of the profile over x ± r, since every row is the same. The window
  // radius is max(8, width div 16): 40 for 640 pixels, 256 for 4096. (Radius 8, of images
  // up to 143 pixels, is the worked example's.)
  for (const [width, r] of [[640, 40], [4096, 256]]) {
    const middle = width / 2 + 0.5;
    const valley = (x) => Math.min(200, 100 + Math.max(0, Math.abs(x - middle) - 0.5));
    for (const [polarity, profile] of [[DARK_ON_LIGHT, valley], [LIGHT_ON_DARK, (x) => 255 - valley(x)]]) {
      const v = Array.from({ length: width }, (_, x) => profile(x));
      const mean = v.map((_, x) => {
        const from = Math.max(0, x - r);
        const to = Math.min(width, x + r + 1);
        return Math.floor(v.slice(from, to).reduce((a, b) => a + b, 0) / (to - from));
      });
      const widths = new Set();
      SLIDER.forEach((s, i) => {
        const C = CONSTANTS[i];
        const columns = v.map((p, x) => (polarity === DARK_ON_LIGHT ? p < mean[x] - C : p > mean[x] + C) ? x : -1).filter((x) => x >= 0);
        widths.add(columns.length);
        // As many rows as the band has columns keeps the band square: round enough for any C.
        const height = columns.length + 2;
        const img = image(width, height, 0).columns(profile);
        const dots = detect(img, { sensitivity: s, polarity, method: METHOD.adaptive });
        const expected = columns.length === 0 ? [] : bandDot(columns[0], columns.length, columns.length);
        if (columns.length) assert.equal(columns.at(-1) - columns[0] + 1, columns.length, "one band");
        assert.deepEqual(dots, expected, `width ${width}, polarity ${polarity}, s ${s}, C ${C}`);
      });
      if (width === 640) assert.equal(widths.size, new Set(CONSTANTS).size, "each C gives its own band");
      assert.ok(widths.size > 1, `width ${width}: the band depends on C`);
    }
  }
});

test("adaptive finds nothing in a uniform image", () => {
  for (const polarity of [DARK_ON_LIGHT, LIGHT_ON_DARK]) {
    for (const s of [0.3, 1]) assert.deepEqual(detect(image(100, 100, 120), { sensitivity: s, polarity, method: METHOD.adaptive }), []);
  }
});

test("clamped cutoffs: 0 stays foreground dark-on-light, 255 light-on-dark", () => {
  // T lies near the background: 20 − 56 is below 1, and 235 + 56 above 254.
  const dark = detect(image(60, 40, 20).rect(20, 10, 14, 14, 0), { sensitivity: 0.3 });
  assert.equal(dark.length, 1);
  const light = detect(image(60, 40, 235).rect(20, 10, 14, 14, 255), { sensitivity: 0.3, polarity: LIGHT_ON_DARK });
  assert.equal(light.length, 1);
  // The smoothing leaves 0 (and 255) only where all 5 × 5 neighbours are: a 10 × 10 core.
  for (const dots of [dark, light]) assert.deepEqual(dots, [{ id: 1, cx: 26.5, cy: 16.5, radius: radiusOfArea(100) }]);
});
