// The interface thread's side of the engine worker: the one owner of the worker, and the
// EngineFacade whose typed methods become requests to it. Answers come back in request order.
//
// Images: a gray image sent once is held by the worker, and later calls with the same bytes
// (the same Uint8Array, or the same 16-bit values with the same ceiling) refer to it instead of
// copying 16 MiB again. The two most recently used images stay held; older ones are released.
//
// Failure: a request the engine could not complete rejects. When the worker itself fails
// (an error in its scope, a message it cannot read) every pending request rejects, the worker
// is ended, and the next request starts a new one, which loads the module again.
import type { EngineFacade, GrayPixels, SurfaceHandle } from "../engine-facade/facade";
import type { Answer, EngineRequests, ImageArgument, Method, Request } from "./protocol";

/** What the client needs of a worker; a real Worker, or an in-thread stand-in in tests. */
export interface WorkerEndpoint {
  postMessage(message: Request, transfer: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<Answer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
}

export interface EngineClient {
  readonly facade: EngineFacade;
  /** Starts the worker and loads the module; rejects when the module cannot be loaded. */
  load(): Promise<number>;
  /** Ends the worker; the next request starts a new one. */
  shutdown(): void;
}

/** Images held by the worker at once: the workspace's gray image and one more. */
const HELD_IMAGES = 2;

/** The values an image is held by: its bytes, or a 16-bit image's values. */
type HeldValues = Uint8Array | Uint8ClampedArray | Uint16Array;

interface Pending {
  method: Method;
  resolve(value: unknown): void;
  reject(error: Error): void;
}

export function createEngineClient(
  startWorker: () => WorkerEndpoint,
  moduleUrl: string,
): EngineClient {
  let worker: WorkerEndpoint | null = null;
  /** The current worker's module load. */
  let loaded: Promise<number> = Promise.reject(new Error("not started"));
  loaded.catch(() => {});
  let nextRequest = 1;
  let nextImage = 1;
  let nextSurface = 1;
  const pending = new Map<number, Pending>();
  /** Held images of the current worker by their values, least recently used first. */
  const held = new Map<HeldValues, { id: number; ceiling: number | null }>();
  /** Surfaces the current worker holds. */
  const surfaces = new Set<number>();

  function ensureWorker(): WorkerEndpoint {
    if (worker) return worker;
    const started = startWorker();
    worker = started;
    started.onmessage = (event) => answered(event.data);
    started.onerror = (event) => lose(started, `engine worker failed: ${event.message}`);
    started.onmessageerror = () => lose(started, "engine worker sent an unreadable message");
    // The module is loaded first; every later request waits for it in the worker's queue.
    loaded = post(started, "load", [moduleUrl], []);
    loaded.catch(() => {});
    return started;
  }

  function post<M extends Method>(
    to: WorkerEndpoint,
    method: M,
    args: EngineRequests[M]["args"],
    transfer: Transferable[],
  ): Promise<EngineRequests[M]["answer"]> {
    const id = nextRequest++;
    return new Promise((resolve, reject) => {
      pending.set(id, { method, resolve: resolve as (value: unknown) => void, reject });
      to.postMessage({ id, method, args } as Request, transfer);
    });
  }

  function send<M extends Method>(
    method: M,
    args: EngineRequests[M]["args"],
    transfer: Transferable[] = [],
  ) {
    return post(ensureWorker(), method, args, transfer);
  }

  function answered(answer: Answer) {
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    reportTiming(waiting.method, answer);
    if (answer.ok) waiting.resolve(answer.value);
    else waiting.reject(new Error(answer.error));
  }

  function lose(lost: WorkerEndpoint, reason: string) {
    if (worker !== lost) return;
    lost.terminate();
    worker = null;
    held.clear();
    surfaces.clear();
    const failed = [...pending.values()];
    pending.clear();
    for (const waiting of failed) waiting.reject(new Error(reason));
  }

  /**
   * Calls with the image as a reference when the worker holds it, else with the bytes to hold.
   * An image the worker failed to hold is forgotten again.
   */
  function withImage<T>(
    gray: GrayPixels | Uint8ClampedArray,
    call: (image: ImageArgument) => Promise<T>,
  ): Promise<T> {
    const values = "ceiling" in gray ? gray.data : gray;
    const argument = imageArgument(gray);
    const result = call(argument);
    if ("hold" in argument) {
      result.catch(() => {
        if (held.get(values)?.id === argument.hold) held.delete(values);
      });
    }
    return result;
  }

  function imageArgument(gray: GrayPixels | Uint8ClampedArray): ImageArgument {
    ensureWorker();
    const [values, ceiling] = "ceiling" in gray ? [gray.data, gray.ceiling] : [gray, null];
    const kept = held.get(values);
    if (kept !== undefined) {
      held.delete(values);
      // The same values under another ceiling are another image: the old one goes.
      if (kept.ceiling === ceiling) {
        held.set(values, kept);
        return { held: kept.id };
      }
      send("release", [[kept.id]]).catch(() => {});
    }
    const hold = nextImage++;
    remember(values, hold, ceiling);
    return "ceiling" in gray
      ? { values: gray.data, ceiling: gray.ceiling, hold }
      : { bytes: gray, hold };
  }

  /** Notes an image the worker holds, releasing the least recently used beyond the limit. */
  function remember(values: HeldValues, id: number, ceiling: number | null) {
    held.set(values, { id, ceiling });
    const released: number[] = [];
    for (const [old, { id: oldId }] of held) {
      if (held.size <= HELD_IMAGES) break;
      held.delete(old);
      released.push(oldId);
    }
    if (released.length > 0) send("release", [released]).catch(() => {});
  }

  const size = (width: number, height: number) => ({ width, height });

  const facade: EngineFacade = {
    version: () => send("version", []),

    async rgbaToGrayscale(rgba, width, height) {
      const hold = nextImage++;
      const gray = await send("rgbaToGrayscale", [
        { bytes: rgba, hold: null },
        size(width, height),
        hold,
      ]);
      remember(gray, hold, null);
      return gray;
    },

    detectPolarity: (gray, width, height) =>
      withImage(gray, (image) => send("detectPolarity", [image, size(width, height)])),

    detect: (gray, width, height, sensitivity, polarity, method) =>
      withImage(gray, (image) =>
        send("detect", [image, size(width, height), sensitivity, polarity, method]),
      ),

    quantify: (gray, width, height, rois, polarity, settings) =>
      withImage(gray, (image) =>
        send("quantify", [image, size(width, height), rois, polarity, settings, null]),
      ),

    findArray: (gray, width, height) =>
      withImage(gray, (image) => send("findArray", [image, size(width, height)])),

    async workspaceGray(pixels) {
      const hold = nextImage++;
      let answer;
      if (pixels instanceof Blob) {
        // A file is shared with the worker, not copied.
        answer = await send("workspaceGray", [{ file: pixels }, hold]);
      } else if ("data" in pixels) {
        const { data, width, height } = pixels;
        const whole = data.byteOffset === 0 && data.byteLength === data.buffer.byteLength;
        const transfer = whole && data.buffer instanceof ArrayBuffer ? [data.buffer] : [];
        answer = await send("workspaceGray", [{ rgba: data, width, height }, hold], transfer);
      } else {
        answer = await send("workspaceGray", [{ bitmap: pixels }, hold], [pixels]);
      }
      remember(answer.gray, hold, null);
      const { gray: data, width, height, polarity } = answer;
      return { gray: { width, height, data }, polarity };
    },

    async rollingBallSurface(gray, width, height, radius, polarity) {
      const id = nextSurface++;
      const owner = ensureWorker();
      await withImage(gray, (image) =>
        send("rollingBallSurface", [image, size(width, height), radius, polarity, id]),
      );
      if (worker === owner) surfaces.add(id);
      return { id, radius, polarity };
    },

    quantifyWithSurface(gray, width, height, rois, polarity, settings, surface) {
      if (!surfaces.has(surface.id))
        return Promise.reject(new Error(`surface ${surface.id} is gone`));
      return withImage(gray, (image) =>
        send("quantify", [image, size(width, height), rois, polarity, settings, surface.id]),
      );
    },

    freeSurface(surface: SurfaceHandle) {
      if (!surfaces.delete(surface.id)) return;
      send("freeSurface", [surface.id]).catch(() => {});
    },
  };

  return {
    facade,
    load() {
      ensureWorker();
      return loaded;
    },
    shutdown() {
      if (worker) lose(worker, "engine worker shut down");
    },
  };
}

/**
 * Each answer as a user-timing mark "quorvel:engine" with the method, the time the worker
 * took and the engine memory after it, for the benchmarks. Cleared at once, so that a long
 * drag does not fill the timeline; observers still see it.
 */
function reportTiming(method: Method, answer: Answer) {
  if (typeof performance.mark !== "function") return;
  performance.mark("quorvel:engine", {
    detail: { method, took: answer.took, memoryBytes: answer.memoryBytes },
  });
  performance.clearMarks("quorvel:engine");
}
