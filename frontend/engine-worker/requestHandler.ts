// The engine worker's side of the protocol: loads the module on the first request, keeps the
// held images and surfaces (and the rows last measured on a held image), and answers each
// request through the module facade. Requests must be handed in one at a time
// (../workspace/engine/engineWorker chains them); every failure becomes a failed answer, never an exception out
// of here.
import type { GrayInput, HeldBlock, ModuleFacade } from "../engine-facade/moduleFacade";
import { borderBandPolarity, workspaceLuma } from "./grayscale";
import type { Roi } from "../engine-facade/types";
import type { Answer, EngineRequests, ImageArgument, Method, Request } from "./protocol";
import { createRoiRowCache } from "./roiRowCache";

/** Loads the engine module from an address; rejects when it cannot. */
export type ModuleLoader = (moduleUrl: string) => Promise<ModuleFacade>;

/**
 * Decodes an image file the way the window opens one. Handed in by whoever starts the worker, so
 * that the engine worker does not depend on the workspace's intake.
 */
export type FileDecoder = (file: Blob) => Promise<ImageBitmap>;

export interface Handled {
  answer: Answer;
  /** Buffers handed over with the answer instead of copied. */
  transfer: Transferable[];
}

type Handlers = {
  [M in Method]: (
    ...args: EngineRequests[M]["args"]
  ) => EngineRequests[M]["answer"] | Promise<EngineRequests[M]["answer"]>;
};

/**
 * When the engine gives its memory back. Wasm memory never shrinks: after a large call it stays
 * as large as that call needed. Once its live blocks are under a quarter of a memory larger
 * than `minimumBytes` and no request has come for `quietMs`, the worker moves to a fresh
 * instance of the module holding copies of the held images and surfaces: callers see the same
 * answers and a smaller memory.
 */
export interface MemoryRenewal {
  readonly quietMs: number;
  readonly minimumBytes: number;
}

export const DEFAULT_RENEWAL: MemoryRenewal = { quietMs: 2000, minimumBytes: 64 * 1024 * 1024 };

export function createRequestHandler(
  loadModule: ModuleLoader,
  decodeFile: FileDecoder,
  renewal: MemoryRenewal = DEFAULT_RENEWAL,
): (request: Request) => Promise<Handled> {
  let module: ModuleFacade | null = null;
  /** Held images, each with its ceiling when it is 16-bit. */
  const images = new Map<number, { block: HeldBlock; ceiling: number | null }>();
  const surfaces = new Map<number, HeldBlock>();
  let transfer: Transferable[] = [];
  const rows = createRoiRowCache();

  const engine = (): ModuleFacade => {
    if (!module) throw new Error("the engine module is not loaded");
    return module;
  };

  /** An image argument as the engine takes it: held, or sent (and held from now on when asked). */
  const image = (argument: ImageArgument): GrayInput => {
    if ("held" in argument) {
      const held = images.get(argument.held);
      if (!held) throw new Error(`image ${argument.held} is not held`);
      return grayInput(held.block, held.ceiling);
    }
    const [values, ceiling] =
      "values" in argument ? [argument.values, argument.ceiling] : [argument.bytes, null];
    if (argument.hold === null) return grayInput(values, ceiling);
    return grayInput(holdImage(argument.hold, values, ceiling), ceiling);
  };

  /** The image's ceiling: null for an 8-bit image. */
  const ceilingOf = (argument: ImageArgument) =>
    "held" in argument
      ? (images.get(argument.held)?.ceiling ?? null)
      : "values" in argument
        ? argument.ceiling
        : null;

  const holdImage = (id: number, values: ArrayLike<number>, ceiling: number | null) => {
    if (images.has(id)) rows.clear();
    const block = engine().hold(values);
    images.set(id, { block, ceiling });
    return block;
  };

  /** The bytes of an 8-bit input (RGBA pixels): a 16-bit image is no such thing. */
  const bytesOf = (argument: ImageArgument) => {
    const input = image(argument);
    if ("ceiling" in input) throw new Error("a 16-bit image where bytes were expected");
    return input;
  };

  const surface = (id: number) => {
    const held = surfaces.get(id);
    if (!held) throw new Error(`surface ${id} is not held`);
    return held;
  };

  const handlers: Handlers = {
    async load(moduleUrl) {
      module ??= await loadModule(moduleUrl);
      return module.version();
    },
    version: () => engine().version(),
    rgbaToGrayscale(rgba, { width, height }, hold) {
      const gray = engine().rgbaToGrayscale(bytesOf(rgba), width, height);
      holdImage(hold, gray, null);
      transfer = [gray.buffer];
      return gray;
    },
    detectPolarity: (gray, { width, height }) =>
      engine().detectPolarity(image(gray), width, height),
    detect: (gray, { width, height }, sensitivity, polarity, method) =>
      engine().detect(image(gray), width, height, sensitivity, polarity, method),
    quantify(gray, { width, height }, rois, polarity, settings, surfaceId) {
      const bytes = image(gray);
      const measure = (some: readonly Roi[]) =>
        surfaceId === null
          ? engine().quantify(bytes, width, height, some, polarity, settings)
          : engine().quantifyWithSurface(
              bytes,
              width,
              height,
              some,
              polarity,
              settings,
              surface(surfaceId),
            );
      if (!("held" in gray)) return measure(rois);
      // A held image is measured again and again: only ROIs not measured last time are.
      const context = {
        image: gray.held,
        width,
        height,
        ceiling: ceilingOf(gray),
        polarity,
        settings,
        surface: surfaceId,
      };
      return rows.rows(context, rois, measure);
    },
    findArray: (gray, { width, height }) => engine().findArray(image(gray), width, height),
    async workspaceGray(pixels, hold) {
      const { rgba, width, height } =
        "file" in pixels
          ? rgbaOfBitmap(await decodeFile(pixels.file))
          : "bitmap" in pixels
            ? rgbaOfBitmap(pixels.bitmap)
            : pixels;
      const gray = workspaceLuma(rgba, width, height);
      holdImage(hold, gray.data, null);
      transfer = [gray.data.buffer];
      return { gray: gray.data, width, height, polarity: borderBandPolarity(gray) };
    },
    rollingBallSurface(gray, { width, height }, radius, polarity, id) {
      surfaces.set(id, engine().rollingBallSurface(image(gray), width, height, radius, polarity));
      return null;
    },
    freeSurface(id) {
      rows.clear();
      const held = surfaces.get(id);
      surfaces.delete(id);
      if (held) engine().release(held);
      return null;
    },
    release(ids) {
      rows.clear();
      for (const id of ids) {
        const held = images.get(id);
        images.delete(id);
        if (held) engine().release(held.block);
      }
      return null;
    },
  };

  let inFlight = 0;
  let renewalTimer: ReturnType<typeof setTimeout> | undefined;

  const mostlyFree = (facade: ModuleFacade) =>
    facade.memoryBytes() > renewal.minimumBytes && facade.liveBytes() * 4 < facade.memoryBytes();

  /** Waits for a quiet moment, then renews, when the engine's memory is mostly free. */
  const scheduleRenewal = () => {
    clearTimeout(renewalTimer);
    renewalTimer = undefined;
    if (!module || !mostlyFree(module)) return;
    renewalTimer = setTimeout(() => {
      renewalTimer = undefined;
      if (inFlight === 0 && module && mostlyFree(module)) renew(module);
    }, renewal.quietMs);
  };

  const renew = (facade: ModuleFacade) => {
    const imageIds = [...images.keys()];
    const surfaceIds = [...surfaces.keys()];
    try {
      const copies = facade.renew([
        ...imageIds.map((id) => images.get(id)!.block),
        ...surfaceIds.map((id) => surfaces.get(id)!),
      ]);
      imageIds.forEach((id, i) => images.set(id, { ...images.get(id)!, block: copies[i]! }));
      surfaceIds.forEach((id, i) => surfaces.set(id, copies[imageIds.length + i]!));
    } catch (error) {
      // The old instance stays, holding everything: only its memory is not given back.
      console.warn("the engine kept its memory", error);
    }
  };

  return async (request) => {
    inFlight++;
    clearTimeout(renewalTimer);
    try {
      return await answerRequest(request);
    } finally {
      inFlight--;
      if (inFlight === 0) scheduleRenewal();
    }
  };

  async function answerRequest(request: Request): Promise<Handled> {
    const start = performance.now();
    transfer = [];
    let answer: Answer;
    try {
      const handler = handlers[request.method] as (...args: readonly unknown[]) => unknown;
      const value = await handler(...request.args);
      answer = {
        id: request.id,
        ok: true,
        value,
        memoryBytes: memoryBytes(),
        took: performance.now() - start,
      };
    } catch (error) {
      transfer = [];
      answer = {
        id: request.id,
        ok: false,
        error: String(error),
        memoryBytes: memoryBytes(),
        took: performance.now() - start,
      };
    }
    return { answer, transfer };
  }

  function memoryBytes(): number {
    return module?.memoryBytes() ?? 0;
  }
}

/** The RGBA pixels of a decoded image, read the way a 2-D canvas reads them; closes the bitmap. */
function rgbaOfBitmap(bitmap: ImageBitmap) {
  const { width, height } = bitmap;
  try {
    if (typeof OffscreenCanvas === "undefined")
      throw new Error("no OffscreenCanvas in the engine worker");
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext("2d", { willReadFrequently: true });
    if (!context) throw new Error("no 2-D context in the engine worker");
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, width, height).data;
    // Give the surface's memory back at once rather than at the next collection.
    canvas.width = 0;
    canvas.height = 0;
    return { rgba, width, height };
  } finally {
    bitmap.close();
  }
}

/** Bytes (8-bit) or 16-bit values with their ceiling, as the module facade takes a gray image. */
function grayInput(values: ArrayLike<number> | HeldBlock, ceiling: number | null): GrayInput {
  if (ceiling === null) return values;
  if ("pointer" in values || values instanceof Uint16Array) return { data: values, ceiling };
  throw new Error("a 16-bit image's values must be 16-bit");
}
