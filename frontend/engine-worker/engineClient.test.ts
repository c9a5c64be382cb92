// The engine facade through the worker protocol (the real client and request handler, the
// worker run in this thread over the module from disk): the same answers as the module facade,
// images sent once, and a lost worker replaced on the next call.
import { describe, expect, it, vi } from "vitest";
import { instantiateEngine } from "../test/engineFromDisk";
import { inThreadEngine } from "../test/inThreadWorker";
import { annular, blot, HEIGHT, rois, rolling, WIDTH } from "../test/workerBlot";
import { borderBandPolarity, workspaceLuma } from "./grayscale";
import type { Request } from "./protocol";

/** The image arguments of the requests the worker was sent, as "bytes" or "held". */
function imageArguments(requests: Request[]) {
  return requests
    .filter((request) => request.method === "quantify" || request.method === "rollingBallSurface")
    .map((request) => ("held" in (request.args[0] as object) ? "held" : "bytes"));
}

describe("the engine through its worker", () => {
  it("answers what the module facade answers, the surface kept between quantifications", async () => {
    const { facade: module } = await instantiateEngine();
    const { engine, client } = inThreadEngine();
    await client.load();
    const gray = blot();
    expect(await engine.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", annular)).toEqual(
      module.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", annular),
    );
    const oneShot = module.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", rolling);
    const surface = await engine.rollingBallSurface(gray, WIDTH, HEIGHT, 20, "dark-on-light");
    for (const moved of [rois, rois.map((roi) => ({ ...roi, cx: roi.cx + 1.5 }))]) {
      expect(
        await engine.quantifyWithSurface(
          gray,
          WIDTH,
          HEIGHT,
          moved,
          "dark-on-light",
          rolling,
          surface,
        ),
      ).toEqual(module.quantify(gray, WIDTH, HEIGHT, moved, "dark-on-light", rolling));
    }
    expect(oneShot[0]!.background).not.toBe(0);
    engine.freeSurface(surface);
    await expect(
      engine.quantifyWithSurface(gray, WIDTH, HEIGHT, rois, "dark-on-light", rolling, surface),
    ).rejects.toThrow(/gone/);

    const rgba = new Uint8ClampedArray(WIDTH * HEIGHT * 4).map((_, i) => (i * 37) % 256);
    const expectedGray = workspaceLuma(rgba, WIDTH, HEIGHT);
    const { gray: made, polarity } = await engine.workspaceGray({
      data: rgba.slice(),
      width: WIDTH,
      height: HEIGHT,
    });
    expect(made).toEqual(expectedGray);
    expect(polarity).toBe(borderBandPolarity(expectedGray));
    const engineGray = await engine.rgbaToGrayscale(rgba, WIDTH, HEIGHT);
    expect(engineGray).toEqual(module.rgbaToGrayscale(rgba, WIDTH, HEIGHT));
    expect(await engine.detectPolarity(engineGray, WIDTH, HEIGHT)).toBe(
      module.detectPolarity(engineGray, WIDTH, HEIGHT),
    );
    expect(await engine.detect(gray, WIDTH, HEIGHT, 0.5, "dark-on-light", "otsu")).toEqual(
      module.detect(gray, WIDTH, HEIGHT, 0.5, "dark-on-light", "otsu"),
    );
    expect(await engine.findArray(gray, WIDTH, HEIGHT)).toEqual(
      module.findArray(gray, WIDTH, HEIGHT),
    );
  });

  it("sends an image once and keeps the two most recently used", async () => {
    const workers = inThreadEngine();
    const sent: Request[] = [];
    workers.gate = (request) => void sent.push(request);
    const { engine } = workers;
    const [first, second, third] = [blot(), blot(), blot()];
    await engine.quantify(first, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await engine.quantify(first, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await engine.rollingBallSurface(first, WIDTH, HEIGHT, 20, "dark-on-light");
    await engine.quantify(second, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await engine.quantify(third, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await engine.quantify(second, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await engine.quantify(first, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    expect(imageArguments(sent)).toEqual([
      "bytes",
      "held",
      "held",
      "bytes",
      "bytes",
      "held",
      "bytes",
    ]);
    // The third image pushed the first out; the first, sent again, pushed the third out.
    expect(sent.filter((r) => r.method === "release").map((r) => r.args[0])).toEqual([[1], [3]]);
  });

  it("measures a 16-bit image with its ceiling, held by its values and ceiling", async () => {
    const { facade: module } = await instantiateEngine();
    const workers = inThreadEngine();
    const sent: Request[] = [];
    workers.gate = (request) => void sent.push(request);
    const { engine } = workers;
    const image = { data: Uint16Array.from(blot(), (v) => v * 16 + (v % 16)), ceiling: 4095 };
    const all = [rois, rois.slice(1)];
    for (const some of all)
      expect(await engine.quantify(image, WIDTH, HEIGHT, some, "dark-on-light", annular)).toEqual(
        module.quantify(image, WIDTH, HEIGHT, some, "dark-on-light", annular),
      );
    const surface = await engine.rollingBallSurface(image, WIDTH, HEIGHT, 20, "light-on-dark");
    expect(
      await engine.quantifyWithSurface(
        image,
        WIDTH,
        HEIGHT,
        rois,
        "light-on-dark",
        rolling,
        surface,
      ),
    ).toEqual(module.quantify(image, WIDTH, HEIGHT, rois, "light-on-dark", rolling));
    expect(await engine.detectPolarity(image, WIDTH, HEIGHT)).toBe(
      module.detectPolarity(image, WIDTH, HEIGHT),
    );
    expect(await engine.detect(image, WIDTH, HEIGHT, 0.5, "dark-on-light", "otsu")).toEqual(
      module.detect(image, WIDTH, HEIGHT, 0.5, "dark-on-light", "otsu"),
    );
    expect(await engine.findArray(image, WIDTH, HEIGHT)).toEqual(
      module.findArray(image, WIDTH, HEIGHT),
    );
    // The same values under another ceiling are another image, sent again.
    const other = { data: image.data, ceiling: 3000 };
    expect(await engine.quantify(other, WIDTH, HEIGHT, rois, "light-on-dark", annular)).toEqual(
      module.quantify(other, WIDTH, HEIGHT, rois, "light-on-dark", annular),
    );
    expect(imageArguments(sent)).toEqual(["bytes", "held", "held", "held", "bytes"]);
    expect(sent.filter((r) => r.method === "release").map((r) => r.args[0])).toEqual([[1]]);
  });

  it("rejects what a lost worker had pending, and starts a new one for the next call", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const workers = inThreadEngine();
    const { engine, started } = workers;
    const gray = blot();
    const surface = await engine.rollingBallSurface(gray, WIDTH, HEIGHT, 20, "dark-on-light");
    let failNow = true;
    workers.gate = (request) => {
      if (failNow && request.method === "quantify") started.at(-1)!.fail("out of memory");
    };
    const pending = engine.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    await expect(pending).rejects.toThrow("engine worker failed: out of memory");
    expect(started[0]!.terminated).toBe(true);
    failNow = false;
    // Its surfaces went with it; the image is sent to the new worker again.
    await expect(
      engine.quantifyWithSurface(gray, WIDTH, HEIGHT, rois, "dark-on-light", rolling, surface),
    ).rejects.toThrow(/gone/);
    const rows = await engine.quantify(gray, WIDTH, HEIGHT, rois, "dark-on-light", annular);
    expect(rows.map((row) => row.id)).toEqual([1, 2]);
    expect(started).toHaveLength(2);
    expect(started[1]!.handled).toEqual(["load", "quantify"]);
    log.mockRestore();
  });
});
