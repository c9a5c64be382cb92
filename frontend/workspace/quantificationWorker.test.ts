// The workspace's quantifier over the engine worker (the real client and request handler, the
// worker run in this thread over the module from disk): a failing worker shows no rows, and the
// next change measures again with a new worker; a raw scan is measured on its 16-bit values.
import { describe, expect, it, vi } from "vitest";
import type { Gray16Image } from "../engine-facade/types";
import { instantiateEngine } from "../test/engineFromDisk";
import { inThreadEngine } from "../test/inThreadWorker";
import { rawScanImage } from "../test/rawScanImage";
import { annular, blot, HEIGHT, rois, rolling, WIDTH } from "../test/workerBlot";
import { grayImageOf } from "./intake/installImage";
import { createQuantifier, type Quantifier } from "./quantification";

/** Resolves once the quantifier has answered the newest inputs. */
const answered = (quantifier: Quantifier) =>
  new Promise<void>((settled) => {
    const stop = quantifier.subscribe(() => {
      if (!quantifier.current().pending) {
        stop();
        settled();
      }
    });
  });

describe("quantification through the worker", () => {
  it("shows no rows while the worker fails, and measures again with a new worker on the next change", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const workers = inThreadEngine();
    const { engine, started } = workers;
    const quantifier = createQuantifier();
    const done = () => answered(quantifier);
    const gray = { width: WIDTH, height: HEIGHT, data: blot() };
    const inputs = { engine, gray, rois, polarity: "dark-on-light" as const, settings: rolling };

    let measured = done();
    quantifier.request(inputs);
    await measured;
    const rows = quantifier.current().rows;
    expect(rows.map((row) => [row.id, row.type])).toEqual([
      [1, "sample"],
      [2, "standard"],
    ]);

    workers.gate = (request) => {
      if (request.method === "quantify") started.at(-1)!.fail("out of memory");
    };
    measured = done();
    quantifier.request({ ...inputs, rois: [rois[0]!] });
    await measured;
    expect(quantifier.current().rows).toEqual([]);

    workers.gate = () => {};
    measured = done();
    quantifier.request({ ...inputs, rois: [...rois] });
    await measured;
    expect(quantifier.current().rows).toEqual(rows);
    expect(started).toHaveLength(2);
    // Measured first without a kept surface; the surface is made right after.
    expect(started[1]!.handled.slice(0, 2)).toEqual(["load", "quantify"]);
    log.mockRestore();
  });

  it("measures a raw scan's own values in its units, with and without a kept surface", async () => {
    const { facade: module } = await instantiateEngine();
    const { engine } = inThreadEngine();
    // The blot at 14 bits, the dots reaching the ceiling for light-on-dark.
    const values: Gray16Image = {
      width: WIDTH,
      height: HEIGHT,
      data: Uint16Array.from(blot(), (v) => v * 64 + (v % 7)),
      ceiling: 12000,
    };
    const made = await grayImageOf(rawScanImage(values), engine);
    expect(made.grayImage).toBe(values);
    expect(made.polarity).toBe("dark-on-light");
    const quantifier = createQuantifier();
    const measure = async (settings = annular, polarity = made.polarity) => {
      const measured = answered(quantifier);
      quantifier.request({ engine, gray: made.grayImage, rois, polarity, settings });
      await measured;
      return quantifier.current().rows;
    };
    const expected = (settings = annular, polarity = made.polarity) =>
      module
        .quantify(values, WIDTH, HEIGHT, rois, polarity, settings)
        .map((row, i) => ({ ...row, type: rois[i]!.type }));
    const rows = await measure();
    expect(rows).toEqual(expected());
    expect(rows[0]!.mean).toBeGreaterThan(255);
    expect(rows[0]!.od).toBeCloseTo(Math.log10(12000 / rows[0]!.mean), 5);
    // The first rolling-ball measurement computes its own surface, the next reads a kept one.
    for (let step = 0; step < 2; step++) expect(await measure(rolling)).toEqual(expected(rolling));
    expect(await measure(annular, "light-on-dark")).toEqual(expected(annular, "light-on-dark"));
    quantifier.dispose();
  });
});
