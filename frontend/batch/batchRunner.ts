// The batch run: every file in turn, one at a time, through the engine; each file's outcome is
// reported as soon as it is known, so the panel can show it and nothing measured is lost when
// the run is cancelled or a later file fails. A file that cannot be read, is no image or shows
// no array is listed with its reason and the run goes on.
import type {
  AnyGrayImage,
  FoundArray,
  Polarity,
  QuantSettings,
  Roi,
  RoiResult,
} from "../engine-facade/types";
import {
  layoutOnImage,
  needsArray,
  settingsOnImage,
  type CurrentLayout,
  type LayoutMode,
} from "./batchLayout";

/** Why a file has no rows. */
export type FailureReason = "unreadable" | "not-image" | "no-array" | "engine-failed";

/** Thrown by the engine side with the reason to show. */
export class BatchFileError extends Error {
  constructor(
    readonly reason: FailureReason,
    detail: string,
  ) {
    super(detail);
    this.name = "BatchFileError";
  }
}

/** What the run needs of the engine; the real one (./batchEngine) goes through the engine worker. */
export interface BatchEngine {
  /**
   * The gray image of the file, prepared as the window installs it: decoded and scaled down; a
   * raw scan's own 16-bit values.
   */
  readImage(file: Blob): Promise<AnyGrayImage>;
  findArray(gray: AnyGrayImage): Promise<FoundArray>;
  quantify(
    gray: AnyGrayImage,
    rois: readonly Roi[],
    polarity: Polarity,
    settings: QuantSettings,
  ): Promise<RoiResult[]>;
  /** Lets the engine give back everything it holds for the image just measured. */
  releaseImage(gray: AnyGrayImage): void;
}

export interface BatchFile {
  readonly name: string;
  readonly blob: Blob;
}

/** One measured image: its ROIs and their rows, in list order. */
export interface MeasuredFile {
  readonly name: string;
  readonly rois: readonly Roi[];
  readonly results: readonly RoiResult[];
  readonly polarity: Polarity;
  readonly settings: QuantSettings;
  /** The image's figure as PNG bytes, when figures were asked for and it could be drawn. */
  readonly figure?: Uint8Array<ArrayBuffer>;
}

export type FileStatus =
  | { readonly state: "waiting" }
  | { readonly state: "running" }
  | { readonly state: "done"; readonly measured: MeasuredFile }
  | { readonly state: "failed"; readonly reason: FailureReason }
  | { readonly state: "cancelled" };

export interface BatchRequest {
  readonly files: readonly BatchFile[];
  readonly mode: LayoutMode;
  readonly current: CurrentLayout;
  readonly engine: BatchEngine;
  readonly signal: AbortSignal;
  /** Draws each measured image's figure; without it no figures are made. */
  readonly figure?: (file: BatchFile, measured: MeasuredFile) => Promise<Uint8Array<ArrayBuffer>>;
  /** Called whenever a file's status changes. */
  onStatus(index: number, status: FileStatus): void;
}

/** Answers every file's final status; files not reached before a cancel are "cancelled". */
export async function runBatch(request: BatchRequest): Promise<FileStatus[]> {
  const { files, signal, onStatus } = request;
  const statuses: FileStatus[] = files.map(() => ({ state: "waiting" }));
  const report = (index: number, status: FileStatus) => {
    statuses[index] = status;
    onStatus(index, status);
  };
  for (let index = 0; index < files.length; index++) {
    if (signal.aborted) break;
    const file = files[index]!;
    report(index, { state: "running" });
    try {
      const measured = await untilCancelled(measureFile(file, request), signal);
      report(index, { state: "done", measured });
    } catch (error) {
      if (signal.aborted) break;
      if (error instanceof BatchFileError) {
        console.warn(`Batch: ${file.name}: ${error.message}`);
        report(index, { state: "failed", reason: error.reason });
      } else {
        console.error(`Batch: ${file.name}:`, error);
        report(index, { state: "failed", reason: "engine-failed" });
      }
    }
  }
  statuses.forEach((status, index) => {
    if (status.state === "waiting" || status.state === "running")
      report(index, { state: "cancelled" });
  });
  return statuses;
}

async function measureFile(file: BatchFile, request: BatchRequest): Promise<MeasuredFile> {
  const measured = await measureRows(file, request);
  if (!request.figure) return measured;
  try {
    return { ...measured, figure: await request.figure(file, measured) };
  } catch (error) {
    // The rows stand without the figure.
    console.error(`Batch: ${file.name}: the figure could not be drawn:`, error);
    return measured;
  }
}

async function measureRows(file: BatchFile, request: BatchRequest): Promise<MeasuredFile> {
  const { mode, current, engine } = request;
  const gray = await engine.readImage(file.blob);
  try {
    const found = needsArray(mode) ? await engine.findArray(gray) : null;
    const layout = layoutOnImage(mode, current, found);
    if (!layout) throw new BatchFileError("no-array", "no array of dots found");
    const settings = settingsOnImage(current, layout.rois);
    const results = await engine.quantify(gray, layout.rois, layout.polarity, settings);
    return { name: file.name, rois: layout.rois, results, polarity: layout.polarity, settings };
  } finally {
    engine.releaseImage(gray);
  }
}

/** The promise, or a rejection as soon as the run is cancelled; a late answer is dropped. */
function untilCancelled<T>(work: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise((resolve, reject) => {
    const cancelled = () => reject(new Error("cancelled"));
    if (signal.aborted) cancelled();
    signal.addEventListener("abort", cancelled, { once: true });
    work.then(resolve, reject).finally(() => signal.removeEventListener("abort", cancelled));
  });
}
