// Dot detection through the wasm module: the worked examples and the edge cases with
// stated answers. Blocks of 0 on 255 keep their exact shape through smoothing and the
// IsoData threshold (their inner edge smooths to at most 135, their outer edge to at least
// 175, and the threshold falls between); blocks of 188 on 200 keep theirs through the
// adaptive method when the window is large enough for their mean to lower m by one.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  DARK_ON_LIGHT, DOT_LIST_CAPACITY, METHOD, detect, image, radiusOfArea,
} from "./detect-fixtures.mjs";

const isodata = { method: METHOD.isodata };
const adaptive = { method: METHOD.adaptive };
/** A wide canvas for adaptive fixtures: its window radius is 50. */
const adaptiveCanvas = (height) => image(800, height, 200);
const areas = (dots) => dots.map((d) => Math.round(Math.PI * d.radius ** 2));

function workedExample() {
  return image(48, 40, 200).disc(20, 20, 5, 60);
}

test("worked example: one dot with the stated centre and radius", () => {
  assert.equal(workedExample().pixels.filter((p) => p === 60).length, 81);
  assert.deepEqual(detect(workedExample(), { method: METHOD.otsu }), [{ id: 1, cx: 20, cy: 20, radius: Math.fround(4.9507437) }]);
  assert.deepEqual(detect(workedExample(), adaptive), [{ id: 1, cx: 20, cy: 20, radius: Math.fround(5.6700349) }]);
  assert.equal(radiusOfArea(77), Math.fround(4.9507437));
  assert.equal(radiusOfArea(101), Math.fround(5.6700349));
});

test("images less than 3 pixels wide or high have no dots, for every method", () => {
  for (const [w, h] of [[1, 1], [2, 40], [40, 2], [1, 40], [40, 1]]) {
    for (const method of [0, 1, 2, 3, 4, 9]) {
      for (const polarity of [0, 1]) {
        assert.deepEqual(detect(image(w, h, 0).rect(0, 0, 1, 1, 255), { method, polarity }), [], `${w}x${h} method ${method}`);
      }
    }
  }
});

test("area limits: 50 passes and 49 does not after a global method, 30 and 29 after adaptive", () => {
  const global = detect(image(80, 60, 255).rect(10, 10, 5, 10, 0).rect(40, 20, 7, 7, 0), isodata);
  assert.deepEqual(global, [{ id: 1, cx: 12, cy: 14.5, radius: Math.fround(3.9894228) }]);
  // 5 × 6 and the same block short of one corner pixel (still a union of 3 × 3 squares).
  const local = detect(adaptiveCanvas(100).rect(40, 40, 5, 6, 188).rect(120, 40, 5, 6, 188).pixel(120, 40, 200), adaptive);
  assert.deepEqual(local, [{ id: 1, cx: 42, cy: 42.5, radius: Math.fround(3.0901935) }]);
});

test("the largest area is (width × height) div 4, inclusive", () => {
  // The 20 × 20 block loses its four corner pixels to the smoothing here: area 396.
  const block = (w, h) => detect(image(w, h, 255).rect(10, 8, 20, 20, 0), isodata);
  assert.deepEqual(areas(block(44, 36)), [396], "limit 396");
  assert.deepEqual(areas(block(52, 31)), [396], "limit 403");
  assert.deepEqual(block(51, 31), [], "limit 395");
});

test("circularity: squares pass both limits, 5 × 20 bars only the adaptive one, 4 × 20 bars neither", () => {
  const cases = [
    [10, 10, [14.5, 14.5, 100], [14.5, 14.5, 100]],
    [5, 20, null, [12, 19.5, 100]],
    [4, 20, null, null],
  ];
  for (const [w, h, afterGlobal, afterAdaptive] of cases) {
    const expect = (found) => (found ? [{ id: 1, cx: found[0], cy: found[1], radius: radiusOfArea(found[2]) }] : []);
    assert.deepEqual(detect(image(60, 40, 255).rect(10, 10, w, h, 0), isodata), expect(afterGlobal), `${w}x${h} global`);
    assert.deepEqual(detect(adaptiveCanvas(40).rect(10, 10, w, h, 188), adaptive), expect(afterAdaptive), `${w}x${h} adaptive`);
  }
  assert.equal(radiusOfArea(100), Math.fround(5.6418958));
  assert.equal(radiusOfArea(317), Math.fround(10.04511));
});

test("components: corners do not join, a bridge 3 pixels thick does", () => {
  const corner = detect(image(60, 60, 255).rect(10, 10, 10, 10, 0).rect(20, 20, 10, 10, 0), isodata);
  assert.deepEqual(corner.map((d) => [d.cx, d.cy]), [[14.5, 14.5], [24.5, 24.5]]);
  const bridged = (thickness) =>
    detect(adaptiveCanvas(40).rect(10, 10, 10, 10, 188).rect(24, 10, 10, 10, 188).rect(20, 14, 4, thickness, 188), adaptive);
  // The bridge's inner corners fill in a little: one component of a little over 212 pixels.
  const [joined, ...rest] = bridged(3);
  assert.equal(rest.length, 0);
  assert.ok(joined.cx > 19 && joined.cx < 24 && radiusOfArea(212) <= joined.radius, JSON.stringify(joined));
  assert.equal(bridged(2).length, 2);
});

test("components come in the order of their first pixel", () => {
  // The first component starts at row 10 on the right; its left part begins at row 13,
  // after the small dot on the left has begun at row 12. Then two dots share a top row.
  const img = image(80, 60, 255)
    .rect(30, 10, 11, 21, 0).rect(20, 13, 10, 18, 0)
    .rect(5, 12, 9, 9, 0)
    .rect(65, 40, 8, 8, 0).rect(50, 40, 8, 8, 0);
  const dots = detect(img, isodata);
  assert.deepEqual(dots.map((d) => d.id), [1, 2, 3, 4]);
  assert.deepEqual(dots.map((d) => [d.cx, d.cy]).slice(1), [[9, 16], [53.5, 43.5], [68.5, 43.5]]);
  assert.deepEqual(areas(dots).slice(1), [81, 64, 64]);
  assert.ok(dots[0].cx > 25 && dots[0].cx < 36 && dots[0].cy > 15 && dots[0].cy < 25);
});

test("a dot on the image edge loses its edge pixels and its centre moves inwards", () => {
  const dots = detect(image(60, 50, 255).rect(0, 20, 10, 10, 0), isodata);
  assert.deepEqual(dots, [{ id: 1, cx: 5, cy: 24.5, radius: radiusOfArea(90) }]);
});

test("1024 dots fit the facade's output, 1025 are withheld whole", () => {
  const grid = (count) => {
    const img = image(41 * 14, 25 * 14, 255);
    for (let k = 0; k < count; k++) img.rect((k % 41) * 14 + 3, Math.floor(k / 41) * 14 + 3, 8, 8, 0);
    return img;
  };
  const all = detect(grid(1024), isodata);
  assert.equal(all.length, 1024);
  assert.deepEqual(all.map((d) => d.id), Array.from({ length: 1024 }, (_, k) => k + 1));
  assert.deepEqual([all[41].cx, all[41].cy], [6.5, 20.5]);
  assert.equal(detect(grid(1025), isodata), null);
  assert.equal(detect(grid(1025), { ...isodata, capacity: DOT_LIST_CAPACITY + 16 }).length, 1025);
});

test("a uniform image of 0 is one component larger than a quarter of the image, dropped", () => {
  assert.deepEqual(detect(image(50, 50, 0), { method: METHOD.otsu, polarity: DARK_ON_LIGHT }), []);
});
