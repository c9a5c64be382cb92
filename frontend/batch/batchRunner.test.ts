import { describe, expect, test, vi } from "vitest";
import { PLATE_HEIGHT, PLATE_WIDTH, plate } from "../engine-facade/arrayPlate.fixture";
import { grayPixels } from "../engine-facade/facade";
import type {
  FoundArray,
  Gray16Image,
  GrayImage,
  Polarity,
  QuantSettings,
  Roi,
} from "../engine-facade/types";
import { instantiateEngine } from "../test/engineFromDisk";
import { currentLayout, foundArray, NO_ARRAY, result, roi } from "./batchFixtures.fixture";
import type { LayoutMode } from "./batchLayout";
import {
  BatchFileError,
  runBatch,
  type BatchEngine,
  type BatchFile,
  type FileStatus,
} from "./batchRunner";

/**
 * An engine over files whose text says what they are: "image", "image no-array", "unreadable",
 * "not-image", "crash" (the engine fails), "hang" (the search never answers).
 */
function fakeEngine() {
  const calls: string[] = [];
  let active = 0;
  let mostActive = 0;
  const quantified: { rois: readonly Roi[]; polarity: Polarity; settings: QuantSettings }[] = [];
  const enter = () => {
    active++;
    mostActive = Math.max(mostActive, active);
  };
  const engine: BatchEngine = {
    async readImage(blob) {
      const text = await blob.text();
      calls.push(`read ${text}`);
      if (text === "unreadable") throw new BatchFileError("unreadable", "gone");
      if (text === "not-image") throw new BatchFileError("not-image", "notPngOrJpeg");
      enter();
      return { width: 4, height: 1, data: new TextEncoder().encode(text) };
    },
    findArray(gray: GrayImage): Promise<FoundArray> {
      const text = new TextDecoder().decode(gray.data);
      calls.push(`find ${text}`);
      if (text === "crash") return Promise.reject(new Error("engine memory exhausted"));
      if (text === "hang") return new Promise(() => {});
      return Promise.resolve(text.includes("no-array") ? NO_ARRAY : foundArray());
    },
    quantify(gray, rois, polarity, settings) {
      calls.push(`quantify ${new TextDecoder().decode(gray.data)}`);
      quantified.push({ rois, polarity, settings });
      return Promise.resolve(rois.map((r) => result(r.id, r.cx)));
    },
    releaseImage(gray) {
      calls.push(`release ${new TextDecoder().decode(gray.data)}`);
      active--;
    },
  };
  return { engine, calls, quantified, mostActive: () => mostActive };
}

const file = (name: string, text: string): BatchFile => ({ name, blob: new Blob([text]) });

async function run(
  files: BatchFile[],
  mode: LayoutMode,
  engine: BatchEngine,
  signal = new AbortController().signal,
) {
  const seen: [number, FileStatus["state"]][] = [];
  const statuses = await runBatch({
    files,
    mode,
    current: currentLayout([roi(1, "A1", { group: "g" }), roi(2, "B3")]),
    engine,
    signal,
    onStatus: (index, status) => seen.push([index, status.state]),
  });
  return { statuses, seen };
}

describe("a batch run", () => {
  test("each file in turn, one image in the engine at a time, released after each; failures are listed with their reason and the rest go on", async () => {
    const fake = fakeEngine();
    const files = [
      file("a.png", "image"),
      file("b.png", "unreadable"),
      file("notes.png", "not-image"),
      file("c.jpg", "image no-array"),
      file("d.png", "crash"),
      file("e.png", "image"),
    ];
    const { statuses, seen } = await run(files, "find-array", fake.engine);
    expect(statuses.map((s) => (s.state === "failed" ? s.reason : s.state))).toEqual([
      "done",
      "unreadable",
      "not-image",
      "no-array",
      "engine-failed",
      "done",
    ]);
    expect(fake.calls).toEqual([
      "read image",
      "find image",
      "quantify image",
      "release image",
      "read unreadable",
      "read not-image",
      "read image no-array",
      "find image no-array",
      "release image no-array",
      "read crash",
      "find crash",
      "release crash",
      "read image",
      "find image",
      "quantify image",
      "release image",
    ]);
    expect(fake.mostActive()).toBe(1);
    expect(seen.slice(0, 3)).toEqual([
      [0, "running"],
      [0, "done"],
      [1, "running"],
    ]);
    const first = statuses[0]!;
    if (first.state !== "done") throw new Error("not measured");
    expect(first.measured.name).toBe("a.png");
    expect(first.measured.rois.map((r) => [r.label, r.group])).toEqual([
      ["A1", "g"],
      ["A2", undefined],
      ["A3", undefined],
      ["B1", undefined],
      ["B2", undefined],
      ["B3", undefined],
    ]);
    expect(first.measured.results.map((r) => r.mean)).toEqual(first.measured.rois.map((r) => r.cx));
    expect(fake.quantified[0]!.polarity).toBe("light-on-dark");
    expect(fake.quantified[0]!.settings).toEqual({
      quantMode: "grayscale",
      backgroundMethod: "annular",
      rollingBallRadius: 18,
      saturationWarnPercent: 5,
    });
  });

  test("the fixed layout never searches and measures the current ROIs with the current polarity", async () => {
    const fake = fakeEngine();
    const { statuses } = await run([file("a.png", "image no-array")], "fixed", fake.engine);
    expect(statuses[0]!.state).toBe("done");
    expect(fake.calls).toEqual([
      "read image no-array",
      "quantify image no-array",
      "release image no-array",
    ]);
    expect(fake.quantified[0]!.polarity).toBe("dark-on-light");
    expect(fake.quantified[0]!.rois.map((r) => r.id)).toEqual([1, 2]);
  });

  test("a raw scan is found and measured on its 16-bit values, in its own units", async () => {
    const { facade } = await instantiateEngine();
    const scan: Gray16Image = {
      width: PLATE_WIDTH,
      height: PLATE_HEIGHT,
      data: Uint16Array.from(plate(), (v) => v * 16 + (v % 5)),
      ceiling: 4095,
    };
    const measuredOn: unknown[] = [];
    const engine: BatchEngine = {
      readImage: () => Promise.resolve(scan),
      findArray: async (gray) => facade.findArray(grayPixels(gray), gray.width, gray.height),
      quantify: async (gray, rois, polarity, settings) => {
        measuredOn.push(gray);
        return facade.quantify(grayPixels(gray), gray.width, gray.height, rois, polarity, settings);
      },
      releaseImage: () => {},
    };
    const status = (await run([file("scan.tif", "")], "find-array", engine)).statuses[0]!;
    if (status.state !== "done") throw new Error(`not measured: ${status.state}`);
    const { rois, results, polarity, settings } = status.measured;
    expect(measuredOn).toEqual([scan]);
    expect(rois).toHaveLength(8);
    expect(results).toEqual(
      facade.quantify(grayPixels(scan), PLATE_WIDTH, PLATE_HEIGHT, rois, polarity, settings),
    );
    // Dots of about 60 × 16 on a membrane of 200 × 16.
    expect(results[0]!.mean).toBeGreaterThan(900);
    expect(results[0]!.background).toBeCloseTo(3200, -1);
  });

  test("a cancel during a search ends the run at once: the finished file stays, the rest are cancelled", async () => {
    const fake = fakeEngine();
    const controller = new AbortController();
    const files = [file("a.png", "image"), file("b.png", "hang"), file("c.png", "image")];
    const statuses: FileStatus[] = [];
    const running = runBatch({
      files,
      mode: "find-array",
      current: currentLayout([]),
      engine: fake.engine,
      signal: controller.signal,
      onStatus: (index, status) => {
        statuses[index] = status;
      },
    });
    await vi.waitFor(() => expect(fake.calls).toContain("find hang"));
    controller.abort();
    const final = await running;
    expect(final.map((s) => s.state)).toEqual(["done", "cancelled", "cancelled"]);
    expect(statuses.map((s) => s.state)).toEqual(["done", "cancelled", "cancelled"]);
    expect(fake.calls.filter((call) => call.startsWith("read"))).toHaveLength(2);
  });

  test("figures are drawn after each image's rows; a figure that cannot be drawn leaves the rows", async () => {
    const fake = fakeEngine();
    const drawn: string[] = [];
    const statuses = await runBatch({
      files: [file("a.png", "image"), file("b.png", "image")],
      mode: "find-array",
      current: currentLayout([]),
      engine: fake.engine,
      signal: new AbortController().signal,
      onStatus: () => {},
      figure: (batchFile, measured) => {
        drawn.push(`${batchFile.name} ${measured.rois.length}`);
        return batchFile.name === "a.png"
          ? Promise.resolve(new Uint8Array([1, 2, 3]))
          : Promise.reject(new Error("no 2-D context"));
      },
    });
    expect(drawn).toEqual(["a.png 6", "b.png 6"]);
    const [a, b] = statuses.map((status) => (status.state === "done" ? status.measured : null));
    expect(a?.figure).toEqual(new Uint8Array([1, 2, 3]));
    expect(b?.results).toHaveLength(6);
    expect(b?.figure).toBeUndefined();
  });

  test("a run cancelled before it starts measures nothing", async () => {
    const fake = fakeEngine();
    const controller = new AbortController();
    controller.abort();
    const { statuses } = await run(
      [file("a.png", "image")],
      "find-array",
      fake.engine,
      controller.signal,
    );
    expect(statuses.map((s) => s.state)).toEqual(["cancelled"]);
    expect(fake.calls).toEqual([]);
  });
});
