// The kept rows against the engine measuring the whole list, over random edits of the kinds a
// user makes (drag steps, adds, deletes, copies, resizes) and changes of what the rows depend on.
import { describe, expect, it } from "vitest";
import type { GrayInput } from "../engine-facade/moduleFacade";
import type { Polarity, QuantSettings, Roi, RoiResult } from "../engine-facade/types";
import { mulberry32, type Random } from "../test/soakRandom";
import { instantiateEngine } from "../test/engineFromDisk";
import { createRoiRowCache, type RowContext } from "./roiRowCache";

const WIDTH = 160;
const HEIGHT = 120;

/** Uneven membrane with dots of several strengths and a few saturated pixels. */
function membrane(random: Random): Uint8Array {
  const gray = new Uint8Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++)
    for (let x = 0; x < WIDTH; x++)
      gray[y * WIDTH + x] = 150 + ((x + 2 * y) >> 3) + random.int(0, 20);
  for (let dot = 0; dot < 12; dot++) {
    const [cx, cy, level] = [
      random.int(10, WIDTH - 10),
      random.int(10, HEIGHT - 10),
      random.int(0, 255),
    ];
    for (let y = cy - 6; y <= cy + 6; y++)
      for (let x = cx - 6; x <= cx + 6; x++)
        if ((x - cx) ** 2 + (y - cy) ** 2 <= 36) gray[y * WIDTH + x] = level;
  }
  return gray;
}

/** The membrane as a raw scan: 12 bits of values, some above the ceiling. */
function membrane16(random: Random): GrayInput {
  const data = Uint16Array.from(membrane(random), (v) => v * 16 + random.int(0, 15));
  return { data, ceiling: 4000 };
}

function randomRoi(random: Random, id: number): Roi {
  return {
    id,
    cx: random.chance(0.5) ? random.int(-5, WIDTH + 5) : random.between(-5, WIDTH + 5),
    cy: random.chance(0.5) ? random.int(-5, HEIGHT + 5) : random.between(-5, HEIGHT + 5),
    radius: random.pick([0, 0.5, 1, 3, 6.25, 9, 14, Number.NaN]),
    type: "sample",
  };
}

/** One edit of the list, as the workspace makes them. */
function edited(random: Random, rois: readonly Roi[], nextId: () => number): Roi[] {
  const list = [...rois];
  const at = random.int(0, Math.max(0, list.length - 1));
  const kind =
    list.length === 0
      ? "add"
      : random.pick(["drag", "drag", "drag", "add", "delete", "copy", "resize"]);
  const roi = list[at]!;
  if (kind === "drag") list[at] = { ...roi, cx: roi.cx + random.between(-3, 3), cy: roi.cy + 1 };
  if (kind === "add") list.push(randomRoi(random, nextId()));
  if (kind === "delete") list.splice(at, 1);
  if (kind === "copy") list.push({ ...roi });
  if (kind === "resize") list[at] = { ...roi, radius: random.pick([2, 4, 7.5]) };
  return list;
}

/** Every field the same value, NaN and −0 included. */
function expectSameRows(kept: readonly RoiResult[], whole: readonly RoiResult[]) {
  expect(kept.length).toBe(whole.length);
  kept.forEach((row, i) => {
    const expected = whole[i]!;
    expect(Object.keys(row).sort()).toEqual(Object.keys(expected).sort());
    for (const key of Object.keys(expected) as (keyof RoiResult)[])
      expect(Object.is(row[key], expected[key]), `row ${i} ${key}`).toBe(true);
  });
}

const settingsOf = (change: Partial<QuantSettings> = {}): QuantSettings => ({
  quantMode: "grayscale",
  backgroundMethod: "annular",
  rollingBallRadius: 20,
  saturationWarnPercent: 5,
  ...change,
});

describe("kept rows", () => {
  it.each([
    ["annular, gray values", 8, settingsOf()],
    ["annular, OD", 8, settingsOf({ quantMode: "od" })],
    ["rolling ball on a held surface", 8, settingsOf({ backgroundMethod: "rolling-ball" })],
    ["annular, OD", 16, settingsOf({ quantMode: "od" })],
    ["rolling ball on a held surface", 16, settingsOf({ backgroundMethod: "rolling-ball" })],
  ])(
    "equal the whole list measured at once over 300 random edits (%s, %i-bit)",
    async (_, bits, settings) => {
      const { facade } = await instantiateEngine();
      const random = mulberry32(20261217);
      const gray = bits === 16 ? membrane16(random) : membrane(random);
      const ceiling = "ceiling" in gray ? gray.ceiling : null;
      let id = 0;
      const nextId = () => ++id;
      let rois = Array.from({ length: 8 }, () => randomRoi(random, nextId()));
      let polarity: Polarity = "dark-on-light";
      const cache = createRoiRowCache();
      const rolling = settings.backgroundMethod === "rolling-ball";
      let surface = rolling ? facade.rollingBallSurface(gray, WIDTH, HEIGHT, 20, polarity) : null;
      let surfaceId = 1;
      const asked: number[] = [];
      const measure = (some: readonly Roi[]) => {
        asked.push(some.length);
        return surface
          ? facade.quantifyWithSurface(gray, WIDTH, HEIGHT, some, polarity, settings, surface)
          : facade.quantify(gray, WIDTH, HEIGHT, some, polarity, settings);
      };
      for (let step = 0; step < 300; step++) {
        if (step % 60 === 59) {
          // The polarity flips: every row is measured again, on the matching surface.
          polarity = polarity === "dark-on-light" ? "light-on-dark" : "dark-on-light";
          if (surface) {
            facade.release(surface);
            surface = facade.rollingBallSurface(gray, WIDTH, HEIGHT, 20, polarity);
            surfaceId++;
          }
        } else {
          rois = edited(random, rois, nextId);
        }
        const context: RowContext = {
          image: 1,
          width: WIDTH,
          height: HEIGHT,
          ceiling,
          polarity,
          settings,
          surface: surface ? surfaceId : null,
        };
        expectSameRows(cache.rows(context, rois, measure), measure(rois));
        asked.pop();
      }
      // Most steps measured one ROI or none.
      const small = asked.filter((count) => count <= 1).length;
      expect(small).toBeGreaterThan(asked.length * 0.8);
    },
  );

  it("measure the list again when anything besides the ROIs changes, and only then", () => {
    const cache = createRoiRowCache();
    const rois: Roi[] = [{ id: 1, cx: 5, cy: 5, radius: 2, type: "sample" }];
    const measured: string[] = [];
    const measure = (some: readonly Roi[]) =>
      some.map((roi) => {
        measured.push(`${roi.id}`);
        return {
          id: roi.id,
          type: "sample",
          mean: 1,
          integratedDensity: 1,
          background: 0,
          corrected: 1,
          relativePercent: 0,
          saturated: false,
          saturatedPercent: 0,
          rawIntDen: 1,
          ctcf: 1,
        } as RoiResult;
      });
    const base: RowContext = {
      image: 1,
      width: 10,
      height: 10,
      ceiling: null,
      polarity: "dark-on-light",
      settings: settingsOf(),
      surface: null,
    };
    const changes: RowContext[] = [
      base,
      { ...base, ceiling: 4095 },
      { ...base, image: 2 },
      { ...base, image: 2, polarity: "light-on-dark" },
      {
        ...base,
        image: 2,
        polarity: "light-on-dark",
        settings: settingsOf({ saturationWarnPercent: 6 }),
      },
      {
        ...base,
        image: 2,
        polarity: "light-on-dark",
        settings: settingsOf({ saturationWarnPercent: 6 }),
        surface: 3,
      },
    ];
    for (const context of changes) {
      cache.rows(context, rois, measure);
      cache.rows(context, rois, measure);
    }
    expect(measured).toHaveLength(changes.length);
    cache.clear();
    cache.rows(changes.at(-1)!, rois, measure);
    expect(measured).toHaveLength(changes.length + 1);
  });
});

describe("relative percent", () => {
  it("is 0 for every row when no row has a positive signal", async () => {
    const { facade } = await instantiateEngine();
    const flat = new Uint8Array(WIDTH * HEIGHT).fill(200);
    const rois: Roi[] = [1, 2].map((id) => ({
      id,
      cx: 20 * id,
      cy: 30,
      radius: 4,
      type: "sample",
    }));
    const settings = settingsOf();
    const measure = (some: readonly Roi[]) =>
      facade.quantify(flat, WIDTH, HEIGHT, some, "dark-on-light", settings);
    const context: RowContext = {
      image: 1,
      width: WIDTH,
      height: HEIGHT,
      ceiling: null,
      polarity: "dark-on-light",
      settings,
      surface: null,
    };
    expect(
      createRoiRowCache()
        .rows(context, rois, measure)
        .map((row) => row.relativePercent),
    ).toEqual([0, 0]);
  });
});
