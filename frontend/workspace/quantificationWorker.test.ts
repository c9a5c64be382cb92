// The workspace's quantifier over the engine worker (the real client and request handler, the
// worker run in this thread over the module from disk): a failing worker shows no rows, and the
// next change measures again with a new worker.
import { describe, expect, it, vi } from "vitest";
import { inThreadEngine } from "../test/inThreadWorker";
import { blot, HEIGHT, rois, rolling, WIDTH } from "../test/workerBlot";
import { createQuantifier } from "./quantification";

describe("quantification through the worker", () => {
  it("shows no rows while the worker fails, and measures again with a new worker on the next change", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const workers = inThreadEngine();
    const { engine, started } = workers;
    const quantifier = createQuantifier();
    const done = () =>
      new Promise<void>((settled) => {
        const stop = quantifier.subscribe(() => {
          if (!quantifier.current().pending) {
            stop();
            settled();
          }
        });
      });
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
});
