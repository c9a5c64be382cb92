import { describe, expect, it, vi } from "vitest";
import type { EngineFacade, SurfaceHandle } from "../engine-facade/facade";
import type { GrayImage, Polarity, QuantSettings, Roi, RoiResult } from "../engine-facade/types";
import { stubEngine } from "../test/stubEngine";
import { createQuantifier, type QuantificationInputs } from "./quantification";
import { deferred } from "../test/deferred";

const annular: QuantSettings = {
  quantMode: "grayscale",
  backgroundMethod: "annular",
  rollingBallRadius: 60,
  saturationWarnPercent: 5,
};
const rolling: QuantSettings = { ...annular, backgroundMethod: "rolling-ball" };
const grayOf = (): GrayImage => ({ width: 4, height: 4, data: new Uint8Array(16) });
const roi = (id: number, type: Roi["type"] = "sample"): Roi => ({
  id,
  cx: 2,
  cy: 2,
  radius: 1,
  type,
});
const row = (id: number, mean = 1): RoiResult => ({
  id,
  type: "sample",
  mean,
  integratedDensity: 1,
  background: 1,
  corrected: 1,
  relativePercent: 100,
  saturated: false,
  saturatedPercent: 0,
  rawIntDen: 1,
  ctcf: 1,
});

/** Lets every settled promise run its callbacks. */
const settle = () => new Promise((done) => setTimeout(done, 0));

function quantifierWith(engine: EngineFacade, gray = grayOf()) {
  const quantifier = createQuantifier();
  const inputs = (changes: Partial<QuantificationInputs> = {}): QuantificationInputs => ({
    engine,
    gray,
    rois: [roi(1)],
    polarity: "dark-on-light",
    settings: annular,
    ...changes,
  });
  return {
    quantifier,
    inputs,
    measure: (changes?: Partial<QuantificationInputs>) => quantifier.request(inputs(changes)),
  };
}

describe("quantification", () => {
  it("asks the engine nothing without ROIs, gray image or engine, and shows no rows at once", async () => {
    const engine = stubEngine({ quantify: vi.fn(async () => [row(1)]) });
    const { quantifier, measure } = quantifierWith(engine);
    for (const missing of [{ rois: [] }, { gray: null }, { engine: null }]) {
      measure(missing);
      expect(quantifier.current()).toEqual({ rows: [], pending: false, makingSurface: false });
    }
    await settle();
    expect(engine.quantify).not.toHaveBeenCalled();
  });

  it("passes the inputs through and types each row from its ROI", async () => {
    const engine = stubEngine({
      quantify: vi.fn(async (_g, _w, _h, rois: readonly Roi[]) => rois.map((r) => row(r.id))),
    });
    const { quantifier, inputs } = quantifierWith(engine);
    const rois = [roi(4), roi(2, "standard")];
    const given = inputs({ rois, polarity: "light-on-dark" });
    quantifier.request(given);
    expect(quantifier.current().pending).toBe(true);
    await settle();
    expect(engine.quantify).toHaveBeenCalledWith(
      given.gray!.data,
      4,
      4,
      rois,
      "light-on-dark",
      annular,
    );
    expect(quantifier.current().rows.map((r) => [r.id, r.type])).toEqual([
      [4, "sample"],
      [2, "standard"],
    ]);
    expect(quantifier.current().pending).toBe(false);
  });

  it("never shows a result of older inputs, in whatever order the answers come", async () => {
    const answers = [deferred<RoiResult[]>(), deferred<RoiResult[]>()];
    const engine = stubEngine({
      quantify: vi.fn(() => answers[vi.mocked(engine.quantify).mock.calls.length - 1]!.promise),
    });
    const { quantifier, measure } = quantifierWith(engine);
    const shown: number[][] = [];
    quantifier.subscribe(() => shown.push(quantifier.current().rows.map((r) => r.mean)));

    measure({ rois: [roi(1)] }); // A, measured at once
    measure({ rois: [roi(2)] }); // B, waits for A, then replaced by C
    measure({ rois: [roi(3)] }); // C
    expect(engine.quantify).toHaveBeenCalledTimes(1);
    answers[0]!.resolve([row(1, 111)]); // A's slow answer arrives after C was asked for
    await settle();
    expect(quantifier.current()).toMatchObject({ rows: [], pending: true });
    expect(vi.mocked(engine.quantify).mock.calls.map((call) => call[3][0]!.id)).toEqual([1, 3]);
    answers[1]!.resolve([row(3, 333)]);
    await settle();
    expect(quantifier.current()).toMatchObject({ rows: [{ id: 3, mean: 333 }], pending: false });
    expect(shown.flat()).not.toContain(111);
  });

  it("drops a result that arrives after the list was emptied or the image replaced", async () => {
    const answer = deferred<RoiResult[]>();
    const engine = stubEngine({ quantify: vi.fn(() => answer.promise) });
    const { quantifier, measure } = quantifierWith(engine);
    measure();
    measure({ rois: [] });
    answer.resolve([row(1)]);
    await settle();
    expect(quantifier.current().rows).toEqual([]);
  });

  it("shows no rows when the engine fails, and measures again on the next change", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    let failing = true;
    const engine = stubEngine({
      quantify: vi.fn(async (_g, _w, _h, rois: readonly Roi[]) => {
        if (failing) throw new Error("engine memory exhausted");
        return rois.map((r) => row(r.id));
      }),
    });
    const { quantifier, measure } = quantifierWith(engine);
    measure();
    await settle();
    expect(quantifier.current()).toEqual({ rows: [], pending: false, makingSurface: false });
    expect(log).toHaveBeenCalled();
    failing = false;
    measure({ rois: [roi(1), roi(2)] });
    await settle();
    expect(quantifier.current().rows.map((r) => r.id)).toEqual([1, 2]);
    log.mockRestore();
  });
});

describe("the rolling-ball surface between quantifications", () => {
  /** An engine that makes numbered surfaces and records what it makes, uses and frees. */
  function surfaceEngine() {
    const events: string[] = [];
    let made = 0;
    const engine = stubEngine({
      rollingBallSurface: vi.fn(async (_gray, _w, _h, radius: number, polarity: Polarity) => {
        const surface: SurfaceHandle = { id: ++made, radius, polarity };
        events.push(`make ${surface.id} (R ${radius}, ${polarity})`);
        return surface;
      }),
      quantifyWithSurface: vi.fn(
        async (_g, _w, _h, rois: readonly Roi[], _p, _s, surface: SurfaceHandle) => {
          events.push(`measure on ${surface.id}`);
          return rois.map((r) => row(r.id));
        },
      ),
      quantify: vi.fn(async (_g, _w, _h, rois: readonly Roi[], _p, settings: QuantSettings) => {
        events.push(`measure ${settings.backgroundMethod} alone`);
        return rois.map((r) => row(r.id));
      }),
      freeSurface: vi.fn((surface: SurfaceHandle) => events.push(`free ${surface.id}`)),
    });
    return { engine, events };
  }

  it("is made for the second measurement of an image, radius and polarity, and freed when one of them changes", async () => {
    const { engine, events } = surfaceEngine();
    const { measure } = quantifierWith(engine);
    const otherImage = grayOf();
    const radius61 = { ...rolling, rollingBallRadius: 61 };
    const steps: Partial<QuantificationInputs>[] = [
      { settings: rolling },
      { settings: rolling, rois: [{ ...roi(1), cx: 3 }] }, // a drag step
      { settings: { ...rolling, quantMode: "od" } },
      { settings: radius61 },
      { settings: radius61, rois: [{ ...roi(1), cx: 3 }] },
      { settings: radius61, polarity: "light-on-dark" },
      { settings: radius61, polarity: "light-on-dark", gray: otherImage },
    ];
    for (const step of steps) {
      measure(step);
      await settle();
    }
    expect(events).toEqual([
      "measure rolling-ball alone",
      "make 1 (R 60, dark-on-light)",
      "measure on 1",
      "measure on 1",
      "free 1",
      "measure rolling-ball alone",
      "make 2 (R 61, dark-on-light)",
      "measure on 2",
      "free 2",
      "measure rolling-ball alone",
      "measure rolling-ball alone",
    ]);
  });

  it("is freed when the rolling ball is turned off and when the image is replaced", async () => {
    const { engine, events } = surfaceEngine();
    const { measure } = quantifierWith(engine);
    for (const step of [
      { settings: rolling },
      { settings: rolling, rois: [roi(2)] },
      { settings: annular },
      { settings: rolling },
      { settings: rolling, rois: [roi(2)] },
      // An install: another image, and the ROI list emptied.
      { settings: rolling, gray: grayOf(), rois: [] },
    ]) {
      measure(step);
      await settle();
    }
    expect(events).toEqual([
      "measure rolling-ball alone",
      "make 1 (R 60, dark-on-light)",
      "measure on 1",
      "free 1",
      "measure annular alone",
      "measure rolling-ball alone",
      "make 2 (R 60, dark-on-light)",
      "measure on 2",
      "free 2",
    ]);
  });

  it("a drag step waits for the surface being made; one that cannot be made is tried again", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { engine, events } = surfaceEngine();
    const making = deferred<SurfaceHandle>();
    vi.mocked(engine.rollingBallSurface).mockImplementationOnce(() => making.promise);
    const { quantifier, measure } = quantifierWith(engine);
    measure({ settings: rolling });
    expect(quantifier.current()).toMatchObject({ pending: true, makingSurface: true });
    await settle();
    expect(quantifier.current()).toMatchObject({
      rows: [{ id: 1 }],
      pending: false,
      makingSurface: false,
    });
    measure({ settings: rolling, rois: [roi(1), roi(2)] }); // a drag step while it is made
    await settle();
    expect(quantifier.current()).toMatchObject({ pending: true, makingSurface: true });
    making.reject(new Error("no room for a rolling-ball surface"));
    await settle();
    expect(quantifier.current()).toEqual({ rows: [], pending: false, makingSurface: false });
    measure({ settings: rolling, rois: [roi(1), roi(2)] });
    await settle();
    measure({ settings: rolling, rois: [roi(2)] });
    await settle();
    expect(events).toEqual([
      "measure rolling-ball alone",
      "measure rolling-ball alone",
      "make 1 (R 60, dark-on-light)",
      "measure on 1",
    ]);
    expect(quantifier.current().rows.map((r) => r.id)).toEqual([2]);
    log.mockRestore();
  });
});
