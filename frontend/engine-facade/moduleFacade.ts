// The typed wrapper of one engine module instance, synchronous, used where the module lives
// (the engine worker, and tests in Node). Each method copies its inputs into engine memory,
// calls one operation, copies the answer out and frees every block it took, on every path.
// Views of the memory are made fresh after each call, because any call may grow the memory
// and detach older views.
//
// Bytes that are measured again and again (the workspace's gray image, a rolling-ball
// surface) can be held in engine memory instead: `hold` copies them in once and answers the
// block, which every method takes in place of the bytes until `release` gives it back.
//
// A gray image is 8-bit (a byte a pixel) or 16-bit (a raw scan's values with its ceiling); a
// 16-bit image goes to the engine's 16-bit operations, which take the ceiling after height.
import type { EngineExports } from "./engineExports";
import {
  ARRAY_CAPACITY,
  COUNT_BYTES,
  DOT_LIST_CAPACITY,
  RESULT_RECORD,
  decodeArray,
  decodeDotList,
  decodeResultList,
  encodeQuantSettings,
  encodeRoiList,
  float32Bits,
  polarityCode,
  thresholdMethodCode,
} from "./records";
import type { DetectedDot, FoundArray, Polarity, QuantSettings, Roi, RoiResult } from "./types";

/** Bytes kept in engine memory across calls, until released. */
export interface HeldBlock {
  readonly pointer: number;
  readonly length: number;
}

/** The bytes of an input, as bytes or held in engine memory. */
export type EngineBytes = ArrayLike<number> | HeldBlock;

/** A 16-bit gray image's values, given or held in engine memory (2 bytes a value), and its ceiling. */
export interface Gray16Input {
  readonly data: Uint16Array | HeldBlock;
  readonly ceiling: number;
}

/** A gray image: 8-bit values (bytes, or held) or a 16-bit image. */
export type GrayInput = EngineBytes | Gray16Input;

export interface ModuleFacade {
  version(): number;
  rgbaToGrayscale(rgba: EngineBytes, width: number, height: number): Uint8Array;
  detectPolarity(gray: GrayInput, width: number, height: number): Polarity;
  detect(
    gray: GrayInput,
    width: number,
    height: number,
    sensitivity: number,
    polarity: Polarity,
    method: string,
  ): DetectedDot[];
  quantify(
    gray: GrayInput,
    width: number,
    height: number,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
  ): RoiResult[];
  /** The printed array of dots; rows and columns 0 when the image shows none. */
  findArray(gray: GrayInput, width: number, height: number): FoundArray;
  /**
   * The rolling-ball background surface of the gray image for this radius and polarity, held
   * in engine memory (4 bytes a pixel). Throws when the engine cannot make it.
   */
  rollingBallSurface(
    gray: GrayInput,
    width: number,
    height: number,
    radius: number,
    polarity: Polarity,
  ): HeldBlock;
  /**
   * `quantify` with the surface given: the same rows, without computing the surface. The
   * surface must be the one made for this image, `settings.rollingBallRadius` and polarity.
   */
  quantifyWithSurface(
    gray: GrayInput,
    width: number,
    height: number,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
    surface: HeldBlock,
  ): RoiResult[];
  /**
   * Copies the bytes (or a 16-bit image's values, 2 bytes each, little-endian) into engine
   * memory; throws when the engine has no room.
   */
  hold(bytes: ArrayLike<number> | Uint16Array): HeldBlock;
  release(block: HeldBlock): void;
  /** The size of the engine memory in bytes (it grows and never shrinks). */
  memoryBytes(): number;
  /**
   * The bytes of the blocks the engine holds (held bytes, and anything a call left): far below
   * `memoryBytes`, a fresh instance holding the same blocks would be that much smaller. The
   * memory's size when the module cannot tell.
   */
  liveBytes(): number;
  /**
   * Moves to a fresh instance of the module, whose memory holds copies of `held` alone, and
   * answers the new blocks in the same order; every other block of the old instance is gone.
   * Wasm memory never shrinks, so this is how memory a large call took is given back. Throws,
   * changing nothing, when the facade cannot make a fresh instance or it has no room.
   */
  renew(held: readonly HeldBlock[]): HeldBlock[];
}

/** A block of engine memory: its address (0 when the engine had no room) and size. */
interface Block {
  pointer: number;
  size: number;
}

/** The engine could not give a block of memory that an operation needs. */
export class EngineMemoryError extends Error {
  constructor(readonly size: number) {
    super(`the engine has no room for a block of ${size} bytes`);
    this.name = "EngineMemoryError";
  }
}

function isHeld(bytes: EngineBytes): bytes is HeldBlock {
  return "pointer" in bytes;
}

const littleEndian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

/** The engine's bytes of 16-bit values: little-endian, whatever the platform's order. */
function bytesOf16(values: Uint16Array): Uint8Array {
  if (littleEndian) return new Uint8Array(values.buffer, values.byteOffset, values.byteLength);
  const bytes = new Uint8Array(values.length * 2);
  const view = new DataView(bytes.buffer);
  values.forEach((value, i) => view.setUint16(2 * i, value, true));
  return bytes;
}

/** A gray input as the engine takes it: its bytes, and its ceiling when it is 16-bit. */
function engineGray(gray: GrayInput): { bytes: EngineBytes; ceiling: number | null } {
  if (!("ceiling" in gray)) return { bytes: gray, ceiling: null };
  const { data, ceiling } = gray;
  return { bytes: data instanceof Uint16Array ? bytesOf16(data) : data, ceiling };
}

/** The raw operations, and the count of live bytes where the module has it. */
type RenewableExports = EngineExports & { tw_op_live_bytes?: () => number };

/**
 * `instantiate` makes a fresh instance of the same module (for `renew`); without it the facade
 * stays on its one instance.
 */
export function createModuleFacade(
  first: EngineExports,
  instantiate?: () => EngineExports,
): ModuleFacade {
  let engine: RenewableExports = first;
  const bytesAt = (pointer: number, length: number) =>
    new Uint8Array(engine.memory.buffer, pointer, length);

  /** A block of `size` bytes (at least 1); throws when the engine has no room for it. */
  const allocate = (size: number): number => {
    const pointer = engine.tw_op_alloc(size) >>> 0;
    if (pointer === 0) throw new EngineMemoryError(size);
    return pointer;
  };

  /**
   * Runs `body` with blocks for the given inputs (copied in, unless already held) and outputs,
   * then frees the blocks it took. When the engine cannot give a block the call throws
   * (EngineMemoryError) before the operation runs: an operation given a null pointer would
   * answer as if it had found nothing.
   */
  function withBlocks<T>(
    inputs: readonly EngineBytes[],
    outputSizes: readonly number[],
    body: (inputs: Block[], outputs: Block[]) => T,
  ): T {
    const taken: Block[] = [];
    const take = (size: number): Block => {
      const pointer = size > 0 ? allocate(size) : 0;
      const block = { pointer, size };
      if (pointer !== 0) taken.push(block);
      return block;
    };
    try {
      const inputBlocks = inputs.map((bytes) => {
        if (isHeld(bytes)) return { pointer: bytes.pointer, size: bytes.length };
        const block = take(bytes.length);
        if (block.pointer !== 0) bytesAt(block.pointer, bytes.length).set(bytes);
        return block;
      });
      const outputBlocks = outputSizes.map(take);
      return body(inputBlocks, outputBlocks);
    } finally {
      for (const block of taken) engine.tw_op_free(block.pointer, block.size);
    }
  }

  /** Copies the first `answered` bytes of an output block out of engine memory. */
  const copyOut = (block: Block, answered: number) =>
    block.pointer === 0 || answered === 0
      ? new Uint8Array(0)
      : bytesAt(block.pointer, Math.min(answered >>> 0, block.size)).slice();

  const lengthOf = (bytes: EngineBytes) => bytes.length;

  function hold(values: ArrayLike<number> | Uint16Array): HeldBlock {
    const bytes = values instanceof Uint16Array ? bytesOf16(values) : values;
    const pointer = bytes.length > 0 ? allocate(bytes.length) : 0;
    if (pointer !== 0) bytesAt(pointer, bytes.length).set(bytes);
    return { pointer, length: bytes.length };
  }

  function release(block: HeldBlock): void {
    engine.tw_op_free(block.pointer, block.length);
  }

  function quantifyCall(
    gray: GrayInput,
    width: number,
    height: number,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
    surface: HeldBlock | null,
  ): RoiResult[] {
    const roiList = encodeRoiList(rois);
    const settingsRecord = encodeQuantSettings(settings);
    const capacity = COUNT_BYTES + Math.max(rois.length, 1) * RESULT_RECORD.bytes;
    const { bytes, ceiling } = engineGray(gray);
    return withBlocks(
      [bytes, roiList, settingsRecord],
      [capacity],
      ([image, list, record], [out]) => {
        const picture = [image!.pointer, lengthOf(bytes), width, height] as const;
        const rest = [
          list!.pointer,
          roiList.length,
          record!.pointer,
          settingsRecord.length,
          polarityCode(polarity),
        ] as const;
        const output = [out!.pointer, out!.size] as const;
        const kept = surface ? ([surface.pointer, surface.length] as const) : null;
        let answered: number;
        if (ceiling === null)
          answered = kept
            ? engine.tw_op_qs(...picture, ...rest, ...kept, ...output)
            : engine.tw_op_q(...picture, ...rest, ...output);
        else
          answered = kept
            ? engine.tw_op_qs16(...picture, ceiling, ...rest, ...kept, ...output)
            : engine.tw_op_q16(...picture, ceiling, ...rest, ...output);
        return decodeResultList(copyOut(out!, answered));
      },
    );
  }

  return {
    version() {
      return withBlocks([], [4], (_, [out]) => {
        const answered = engine.tw_op_v(out!.pointer) >>> 0;
        const bytes = copyOut(out!, answered);
        return bytes.length === 4 ? new DataView(bytes.buffer).getUint32(0, true) : 0;
      });
    },

    rgbaToGrayscale(rgba, width, height) {
      return withBlocks([rgba], [width * height], ([input], [out]) =>
        copyOut(out!, engine.tw_op_g(input!.pointer, lengthOf(rgba), width, height, out!.pointer)),
      );
    },

    detectPolarity(gray, width, height) {
      const { bytes, ceiling } = engineGray(gray);
      return withBlocks([bytes], [], ([input]) => {
        const picture = [input!.pointer, lengthOf(bytes), width, height] as const;
        const code =
          ceiling === null ? engine.tw_op_p(...picture) : engine.tw_op_p16(...picture, ceiling);
        return code === 0 ? "dark-on-light" : "light-on-dark";
      });
    },

    detect(gray, width, height, sensitivity, polarity, method) {
      const { bytes, ceiling } = engineGray(gray);
      return withBlocks([bytes], [DOT_LIST_CAPACITY], ([input], [out]) => {
        const picture = [input!.pointer, lengthOf(bytes), width, height] as const;
        const rest = [
          float32Bits(sensitivity),
          polarityCode(polarity),
          thresholdMethodCode(method),
          out!.pointer,
          out!.size,
        ] as const;
        const answered =
          ceiling === null
            ? engine.tw_op_d(...picture, ...rest)
            : engine.tw_op_d16(...picture, ceiling, ...rest);
        return decodeDotList(copyOut(out!, answered));
      });
    },

    quantify(gray, width, height, rois, polarity, settings) {
      return quantifyCall(gray, width, height, rois, polarity, settings, null);
    },

    findArray(gray, width, height) {
      const { bytes, ceiling } = engineGray(gray);
      return withBlocks([bytes], [ARRAY_CAPACITY], ([input], [out]) => {
        const picture = [input!.pointer, lengthOf(bytes), width, height] as const;
        const output = [out!.pointer, out!.size] as const;
        const answered =
          ceiling === null
            ? engine.tw_op_a(...picture, ...output)
            : engine.tw_op_a16(...picture, ceiling, ...output);
        return decodeArray(copyOut(out!, answered));
      });
    },

    rollingBallSurface(gray, width, height, radius, polarity) {
      const length = 4 * width * height;
      if (length === 0) throw new Error("no rolling-ball surface for an empty image");
      const pointer = allocate(length);
      const surface = { pointer, length };
      const { bytes, ceiling } = engineGray(gray);
      try {
        const answered = withBlocks([bytes], [], ([input]) => {
          const picture = [input!.pointer, lengthOf(bytes), width, height] as const;
          const rest = [radius >>> 0, polarityCode(polarity), pointer, length] as const;
          const made =
            ceiling === null
              ? engine.tw_op_s(...picture, ...rest)
              : engine.tw_op_s16(...picture, ceiling, ...rest);
          return made >>> 0;
        });
        if (answered !== length) throw new Error("the engine made no rolling-ball surface");
        return surface;
      } catch (error) {
        release(surface);
        throw error;
      }
    },

    quantifyWithSurface(gray, width, height, rois, polarity, settings, surface) {
      return quantifyCall(gray, width, height, rois, polarity, settings, surface);
    },

    hold,
    release,

    memoryBytes() {
      return engine.memory.buffer.byteLength;
    },

    liveBytes() {
      return engine.tw_op_live_bytes
        ? engine.tw_op_live_bytes() >>> 0
        : engine.memory.buffer.byteLength;
    },

    renew(held) {
      if (!instantiate) throw new Error("this engine cannot be instantiated again");
      const fresh: EngineExports = instantiate();
      const copies = held.map((block) => {
        if (block.length === 0) return { pointer: 0, length: 0 };
        const pointer = fresh.tw_op_alloc(block.length) >>> 0;
        if (pointer === 0) throw new EngineMemoryError(block.length);
        // A view made after the allocation: it may have grown the fresh memory.
        new Uint8Array(fresh.memory.buffer, pointer, block.length).set(
          bytesAt(block.pointer, block.length),
        );
        return { pointer, length: block.length };
      });
      engine = fresh;
      return copies;
    },
  };
}
