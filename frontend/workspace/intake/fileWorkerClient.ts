// The page's side of ./fileWorker: one worker, started on the first request and kept. A worker
// that cannot start (none on this platform, or it failed to load) is told apart from a file that
// could not be read or decoded, so that callers can do the work themselves in the first case
// only.
import type { JpegDataDamage } from "./jpegDataDamage";
import type { Gray16Image } from "../../engine-facade/types";
import type { DisplayWindow, RawScan } from "../model/rawScan";
import { ImageRefusedError, type DecodeRefusal } from "./imageFileStructure";

export type FileRequest =
  /** The damage in a JPEG's entropy-coded data, by ./jpegDataDamage. */
  | { kind: "jpegDamage"; file: Blob }
  | { kind: "decode"; file: Blob }
  /** A TIFF page or 16-bit PNG, by our own readers. */
  | { kind: "scan"; file: Blob; page: number }
  /** A raw scan's values drawn through a display window. */
  | { kind: "window"; gray: Gray16Image; window: DisplayWindow };

/** A decoded TIFF or 16-bit PNG: the bitmap shown and, for a raw scan, its values. */
export interface DecodedScanImage {
  bitmap: ImageBitmap;
  raw?: RawScan;
}

export type FileAnswer =
  | { ok: true; damage: JpegDataDamage | null }
  | { ok: true; bitmap: ImageBitmap }
  | { ok: true; scan: DecodedScanImage }
  /** A file refused by our readers carries the refusal, to be thrown again on this side. */
  | { ok: false; error: string; refusal?: DecodeRefusal };

/** Requests and answers carry a number, so that several can be outstanding at once. */
export interface AddressedRequest {
  id: number;
  request: FileRequest;
}
export interface AddressedAnswer {
  id: number;
  answer: FileAnswer;
}

/** The file worker could not run the request; the caller may do it itself. */
export class FileWorkerUnavailableError extends Error {}

/** Only the page starts file workers; inside a worker the work is done where it is. */
export function fileWorkerAvailable(): boolean {
  return typeof Worker !== "undefined" && typeof document !== "undefined";
}

export function decodeInWorker(file: Blob): Promise<ImageBitmap> {
  return ask({ kind: "decode", file }).then((answer) => {
    if (!("bitmap" in answer)) throw new Error("the file worker answered no image");
    return answer.bitmap;
  });
}

export function scanInWorker(file: Blob, page: number): Promise<DecodedScanImage> {
  return ask({ kind: "scan", file, page }).then((answer) => {
    if (!("scan" in answer)) throw new Error("the file worker answered no scan");
    return answer.scan;
  });
}

export function windowInWorker(gray: Gray16Image, window: DisplayWindow): Promise<ImageBitmap> {
  return ask({ kind: "window", gray, window }).then((answer) => {
    if (!("bitmap" in answer)) throw new Error("the file worker answered no image");
    return answer.bitmap;
  });
}

export function jpegDamageInWorker(file: Blob): Promise<JpegDataDamage | null> {
  return ask({ kind: "jpegDamage", file }).then((answer) => {
    if (!("damage" in answer)) throw new Error("the file worker answered no check");
    return answer.damage;
  });
}

/** The worker, started on the first request and kept for the next ones, with what it owes. */
let kept: { worker: Worker; pending: Map<number, Pending> } | null = null;
let nextId = 1;

interface Pending {
  resolve(answer: FileAnswer & { ok: true }): void;
  reject(error: Error): void;
}

function ask(request: FileRequest): Promise<FileAnswer & { ok: true }> {
  return new Promise((resolve, reject) => {
    let current: NonNullable<typeof kept>;
    try {
      current = kept ?? started();
    } catch (error) {
      reject(new FileWorkerUnavailableError(String(error)));
      return;
    }
    const id = nextId++;
    current.pending.set(id, { resolve, reject });
    current.worker.postMessage({ id, request } satisfies AddressedRequest);
  });
}

function started(): NonNullable<typeof kept> {
  const worker = new Worker(new URL("./fileWorker.ts", import.meta.url), { type: "module" });
  const pending = new Map<number, Pending>();
  worker.onmessage = ({ data: { id, answer } }: MessageEvent<AddressedAnswer>) => {
    const waiting = pending.get(id);
    pending.delete(id);
    if (!waiting) return;
    if (answer.ok) waiting.resolve(answer);
    else if (answer.refusal) waiting.reject(new ImageRefusedError(answer.refusal));
    else waiting.reject(new Error(answer.error));
  };
  // A worker that fails to start or dies fails what it owes; the next request starts another.
  worker.onerror = (event) => {
    worker.terminate();
    if (kept?.worker === worker) kept = null;
    const error = new FileWorkerUnavailableError(event.message || "the file worker stopped");
    for (const waiting of pending.values()) waiting.reject(error);
    pending.clear();
  };
  kept = { worker, pending };
  return kept;
}
