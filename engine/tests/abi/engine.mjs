// Shared helpers of the wasm ABI tests: a fresh engine instance, blocks in its memory, and
// the replay of the same calls through the native build.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

// QUORVEL_WASM and QUORVEL_REPLAY point the tests at builds in other directories.
const root = new URL("../../../", import.meta.url);
export const wasmPath = process.env.QUORVEL_WASM ?? new URL("build/wasm/engine.wasm", root);
export const replayPath =
  process.env.QUORVEL_REPLAY ?? fileURLToPath(new URL("build/engine/engine_replay", root));

export function engineModule() {
  return new WebAssembly.Module(readFileSync(wasmPath));
}

export function instantiate() {
  const instance = new WebAssembly.Instance(engineModule(), {});
  const e = instance.exports;
  const bytes = (pointer, length) => new Uint8Array(e.memory.buffer, pointer >>> 0, length);
  const copyIn = (data) => {
    const pointer = e.tw_op_alloc(data.length) >>> 0;
    if (pointer === 0) throw new Error("engine memory exhausted");
    bytes(pointer, data.length).set(data);
    return pointer;
  };
  return { exports: e, bytes, copyIn };
}

/** Deterministic pseudo-random bytes (xorshift32), the same on every run. */
/** Deterministic xorshift32 stream of uint32 values. */
export function generator(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s;
  };
}

/** One item of `list`, drawn from the stream `next`. */
export function pick(next, list) {
  return list[next() % list.length];
}

export function randomBytes(length, seed) {
  const out = new Uint8Array(length);
  const next = generator(seed);
  for (let i = 0; i < length; i++) out[i] = next() & 0xff;
  return out;
}

/**
 * A call is { op, args } where each argument is a number (scalar), { input: Uint8Array } or
 * { output: capacity }. Output blocks start filled with 0xA5, so "writes nothing" is
 * compared too.
 */
export function runInWasm(calls) {
  const { exports: e, bytes, copyIn } = instantiate();
  return calls.map(({ op, args }) => {
    const blocks = [];
    const outputs = [];
    const values = args.map((arg) => {
      if (typeof arg === "number") return arg;
      const length = arg.input ? arg.input.length : arg.output;
      if (length === 0) return 0;
      const pointer = arg.input ? copyIn(arg.input) : e.tw_op_alloc(length) >>> 0;
      if (arg.output !== undefined) {
        bytes(pointer, length).fill(0xa5);
        outputs.push([pointer, length]);
      }
      blocks.push([pointer, length]);
      return pointer;
    });
    let answer = 0;
    let failed = 0;
    try {
      answer = e[op](...values) >>> 0;
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      failed = 1;
    }
    const out = outputs.map(([pointer, length]) => bytes(pointer, length).slice());
    for (const [pointer, length] of blocks) e.tw_op_free(pointer, length);
    return { answer, failed, outputs: out };
  });
}

export function runNatively(calls) {
  const chunks = [];
  const u32 = (v) => {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v >>> 0);
    chunks.push(b);
  };
  u32(calls.length);
  for (const { op, args } of calls) {
    u32(op.length);
    chunks.push(Buffer.from(op, "latin1"));
    u32(args.length);
    for (const arg of args) {
      if (typeof arg === "number") {
        u32(0);
        u32(arg);
      } else if (arg.input) {
        u32(1);
        u32(arg.input.length);
        chunks.push(Buffer.from(arg.input));
      } else {
        u32(2);
        u32(arg.output);
      }
    }
  }
  const dir = mkdtempSync(join(tmpdir(), "quorvel-replay-"));
  const callFile = join(dir, "calls");
  const answerFile = join(dir, "answers");
  writeFileSync(callFile, Buffer.concat(chunks));
  execFileSync(replayPath, [callFile, answerFile]);
  const answers = readFileSync(answerFile);
  let at = 0;
  return calls.map(({ args }) => {
    const answer = answers.readUInt32LE(at);
    const failed = answers.readUInt32LE(at + 4);
    at += 8;
    const outputs = args.filter((a) => typeof a !== "number" && a.output !== undefined && a.output > 0).map((a) => {
      const out = new Uint8Array(answers.subarray(at, at + a.output));
      at += a.output;
      return out;
    });
    return { answer, failed, outputs };
  });
}
