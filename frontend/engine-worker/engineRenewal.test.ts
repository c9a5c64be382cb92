// The engine worker gives memory back: once a large call has left the engine's memory mostly
// free, the worker moves to a fresh instance of the module in a quiet moment, holding copies of
// its images and surfaces, and answers exactly as before with a smaller memory.
import { describe, expect, it, vi } from "vitest";
import type { EngineExports } from "../engine-facade/engineExports";
import { createModuleFacade } from "../engine-facade/moduleFacade";
import type { RoiResult } from "../engine-facade/types";
import { instantiateEngine, readEngineModule } from "../test/engineFromDisk";
import { annular, blot, HEIGHT, rois, rolling, WIDTH } from "../test/workerBlot";
import type { Answer, EngineRequests, Method, Request } from "./protocol";
import { createRequestHandler, type MemoryRenewal } from "./requestHandler";

const MiB = 1024 * 1024;
const noFiles = () => Promise.reject(new Error("no files here"));
const quietly = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * A handler over a module that can be instantiated again (unless `renewable` is false), and a
 * way to send it requests.
 */
async function renewingWorker(renewal: MemoryRenewal, renewable = true) {
  const compiled = await WebAssembly.compile(readEngineModule());
  let instances = 0;
  const instantiate = () => {
    instances++;
    return new WebAssembly.Instance(compiled, {}).exports as unknown as EngineExports;
  };
  const handle = createRequestHandler(
    async () => createModuleFacade(instantiate(), renewable ? instantiate : undefined),
    noFiles,
    renewal,
  );
  let id = 0;
  const send = async <M extends Method>(
    method: M,
    ...args: EngineRequests[M]["args"]
  ): Promise<Answer & { ok: true }> => {
    const { answer } = await handle({ id: ++id, method, args } as Request);
    if (!answer.ok) throw new Error(answer.error);
    return answer;
  };
  return { send, instances: () => instances };
}

/** A plate large enough to grow the memory: its rolling-ball measurement takes several MiB. */
function largePlate(side: number) {
  const gray = new Uint8Array(side * side);
  for (let i = 0; i < gray.length; i++) gray[i] = 150 + ((i * 7919) % 61);
  return gray;
}

describe("the engine worker renews its module when its memory is mostly free", () => {
  it("answers the same rows from the held image and surface, with a smaller memory", async () => {
    const { facade: reference } = await instantiateEngine();
    const gray = blot();
    const moved = rois.map((roi) => ({ ...roi, cx: roi.cx + 2, radius: roi.radius - 1 }));
    const expected = {
      annular: reference.quantify(gray, WIDTH, HEIGHT, moved, "dark-on-light", annular),
      rolling: reference.quantify(gray, WIDTH, HEIGHT, moved, "dark-on-light", rolling),
    };

    const worker = await renewingWorker({ quietMs: 0, minimumBytes: 4 * MiB });
    await worker.send("load", "engine.wasm");
    const size = { width: WIDTH, height: HEIGHT };
    await worker.send(
      "quantify",
      { bytes: gray, hold: 1 },
      size,
      rois,
      "dark-on-light",
      annular,
      null,
    );
    await worker.send("rollingBallSurface", { held: 1 }, size, 20, "dark-on-light", 7);
    // A large plate measured once, not held: its working memory stays in the memory's size.
    const side = 1536;
    const large = await worker.send(
      "quantify",
      { bytes: largePlate(side), hold: null },
      { width: side, height: side },
      [{ id: 1, cx: 700, cy: 700, radius: 300, type: "sample" }],
      "dark-on-light",
      rolling,
      null,
    );
    expect(large.memoryBytes).toBeGreaterThan(4 * MiB);
    await quietly(20);

    const answered = await worker.send(
      "quantify",
      { held: 1 },
      size,
      moved,
      "dark-on-light",
      rolling,
      7,
    );
    expect(worker.instances()).toBe(2);
    expect(answered.value as RoiResult[]).toEqual(expected.rolling);
    expect(answered.memoryBytes).toBeLessThan(large.memoryBytes / 2);
    const again = await worker.send(
      "quantify",
      { held: 1 },
      size,
      moved,
      "dark-on-light",
      annular,
      null,
    );
    expect(again.value as RoiResult[]).toEqual(expected.annular);
  });

  it("keeps its module while the memory is small or a request comes before the quiet time", async () => {
    const gray = blot();
    const size = { width: WIDTH, height: HEIGHT };
    const small = await renewingWorker({ quietMs: 0, minimumBytes: 64 * MiB });
    await small.send("load", "engine.wasm");
    await small.send(
      "quantify",
      { bytes: gray, hold: 1 },
      size,
      rois,
      "dark-on-light",
      rolling,
      null,
    );
    await quietly(20);
    expect(small.instances()).toBe(1);

    const busy = await renewingWorker({ quietMs: 200, minimumBytes: 1 * MiB });
    await busy.send("load", "engine.wasm");
    await busy.send(
      "quantify",
      { bytes: largePlate(1024), hold: null },
      { width: 1024, height: 1024 },
      [{ id: 1, cx: 500, cy: 500, radius: 200, type: "sample" }],
      "dark-on-light",
      rolling,
      null,
    );
    await quietly(20);
    await busy.send("version");
    expect(busy.instances()).toBe(1);
  });

  it("keeps the old instance and everything it holds when no fresh one can be made", async () => {
    const gray = blot();
    const size = { width: WIDTH, height: HEIGHT };
    const moved = rois.map((roi) => ({ ...roi, cy: roi.cy + 1 }));
    const { facade: reference } = await instantiateEngine();
    const worker = await renewingWorker({ quietMs: 0, minimumBytes: 1 * MiB }, false);
    const warned = vi.spyOn(console, "warn").mockImplementation(() => {});
    try {
      await worker.send("load", "engine.wasm");
      await worker.send(
        "quantify",
        { bytes: gray, hold: 1 },
        size,
        rois,
        "dark-on-light",
        annular,
        null,
      );
      await worker.send(
        "quantify",
        { bytes: largePlate(1024), hold: null },
        { width: 1024, height: 1024 },
        [{ id: 1, cx: 500, cy: 500, radius: 200, type: "sample" }],
        "dark-on-light",
        rolling,
        null,
      );
      await quietly(20);
      expect(warned).toHaveBeenCalled();
      const again = await worker.send(
        "quantify",
        { held: 1 },
        size,
        moved,
        "dark-on-light",
        annular,
        null,
      );
      expect(again.value as RoiResult[]).toEqual(
        reference.quantify(gray, WIDTH, HEIGHT, moved, "dark-on-light", annular),
      );
      expect(worker.instances()).toBe(1);
      await quietly(20);
    } finally {
      warned.mockRestore();
    }
  });
});
