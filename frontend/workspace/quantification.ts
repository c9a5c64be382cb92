// The result rows: a function of the gray image, the current ROI list, the polarity, the
// quantification settings and the engine, measured by the engine worker while the interface
// goes on.
//
// Rows always belong to their inputs. Every change of the inputs starts a new generation;
// a result is shown only if it was measured for the newest generation, so a result computed
// for an older ROI list or setting is dropped, whenever it arrives. One measurement runs at a
// time: changes that come while one runs (the steps of a drag) wait, and only the newest of
// them is measured next. Until its rows come the table keeps the last rows it showed, marked
// as pending. A failed measurement shows no rows; the next change measures again.
//
// With the rolling ball, the background surface is kept between measurements
// (./surfaceCache): made again only for another image, radius or polarity, and freed when
// the rolling ball is turned off or the image replaced. The first measurement for new inputs
// does not wait for it: it computes the surface only where its ROIs read it, and the whole
// surface is made for the second.
import { grayPixels, type EngineFacade } from "../engine-facade/facade";
import type { AnyGrayImage, Polarity, QuantSettings, Roi, RoiResult } from "../engine-facade/types";
import { createSurfaceCache, type SurfaceKey } from "./surfaceCache";
import { timedAsync } from "./timing";

export interface QuantificationInputs {
  readonly engine: EngineFacade | null;
  /** 8-bit, or a raw scan's 16-bit values: rows in the image's own units. */
  readonly gray: AnyGrayImage | null;
  readonly rois: readonly Roi[];
  readonly polarity: Polarity;
  readonly settings: QuantSettings;
}

export interface Measured {
  /** One row per ROI of the inputs they were measured for, typed from their ROIs. */
  readonly rows: readonly RoiResult[];
  /** The newest inputs are being measured; `rows` belong to earlier ones until then. */
  readonly pending: boolean;
  /** A rolling-ball background surface is being computed for the newest inputs. */
  readonly makingSurface: boolean;
}

export interface Quantifier {
  /** Measures these inputs, replacing every earlier request. */
  request(inputs: QuantificationInputs): void;
  current(): Measured;
  /** Calls `listener` after every change of `current()`; answers the unsubscribe. */
  subscribe(listener: () => void): () => void;
  /** Frees what the quantifier keeps in the engine and drops every later answer. */
  dispose(): void;
}

const NOTHING: Measured = { rows: [], pending: false, makingSurface: false };

/**
 * `onFailure` hears of a failed measurement of the newest inputs, once until a measurement
 * succeeds again (the steps of a drag would otherwise repeat it).
 */
export function createQuantifier(onFailure: (error: unknown) => void = () => {}): Quantifier {
  const surfaces = createSurfaceCache();
  const listeners = new Set<() => void>();
  let measured = NOTHING;
  let generation = 0;
  let running = false;
  let waiting: { generation: number; inputs: QuantificationInputs } | null = null;
  let failing = false;

  function publish(next: Measured) {
    if (
      next.rows === measured.rows &&
      next.pending === measured.pending &&
      next.makingSurface === measured.makingSurface
    )
      return;
    measured = next;
    for (const listener of listeners) listener();
  }

  function start() {
    if (running || !waiting) return;
    const job = waiting;
    waiting = null;
    running = true;
    void measure(job.inputs, () => job.generation === generation)
      .then(
        (rows) => {
          if (job.generation !== generation) return;
          failing = false;
          publish({ rows, pending: false, makingSurface: false });
        },
        (error: unknown) => {
          console.error("Quantification failed:", error);
          // Whatever the engine kept may be gone with it (a lost worker): made anew next time.
          surfaces.keepOnly(null);
          if (job.generation !== generation) return;
          publish(NOTHING);
          if (!failing) onFailure(error);
          failing = true;
        },
      )
      .finally(() => {
        running = false;
        start();
      });
  }

  /** The rows for `inputs`; `newest` tells whether they are still the newest inputs. */
  async function measure(
    inputs: QuantificationInputs,
    newest: () => boolean,
  ): Promise<RoiResult[]> {
    const { engine, gray, rois, polarity, settings } = inputs;
    if (!engine || !gray) return [];
    const { width, height } = gray;
    const data = grayPixels(gray);
    const makingSurface = () => {
      if (newest()) publish({ ...measured, makingSurface: true });
    };
    const rows = await timedAsync("quantify", async () => {
      if (settings.backgroundMethod !== "rolling-ball") {
        return engine.quantify(data, width, height, rois, polarity, settings);
      }
      const key: SurfaceKey = { engine, gray, radius: settings.rollingBallRadius, polarity };
      const kept =
        surfaces.lookup(key) ??
        (surfaces.measuredAlone(key) ? { making: surfaces.make(key) } : null);
      if (kept === null) {
        // A new image, radius or polarity. Its first measurement computes the surface only
        // where its ROIs read it, which is quickest; the whole surface is made when the same
        // three are measured again (the steps of a drag), so that quick successive changes
        // never wait for surfaces nobody uses.
        makingSurface();
        surfaces.noteMeasuredAlone(key);
        return engine.quantify(data, width, height, rois, polarity, settings);
      }
      if ("making" in kept) makingSurface();
      const handle = "made" in kept ? kept.made : await kept.making;
      return engine.quantifyWithSurface(data, width, height, rois, polarity, settings, handle);
    });
    return typedRows(rows, rois);
  }

  return {
    request(inputs) {
      generation++;
      const { engine, gray, rois, settings } = inputs;
      const rolling = settings.backgroundMethod === "rolling-ball";
      // The kept surface stays only while it can still serve these inputs.
      surfaces.keepOnly(
        engine && gray && rolling
          ? { engine, gray, radius: settings.rollingBallRadius, polarity: inputs.polarity }
          : null,
      );
      if (!engine || !gray || rois.length === 0) {
        // Nothing to measure: no rows, at once, and the engine is not called.
        waiting = null;
        publish(NOTHING);
        return;
      }
      waiting = { generation, inputs };
      publish({ ...measured, pending: true });
      start();
    },

    current: () => measured,

    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    dispose() {
      generation++;
      waiting = null;
      surfaces.keepOnly(null);
      listeners.clear();
    },
  };
}

/**
 * The engine's ROI record carries no type: each row takes the type of its ROI. Rows come in
 * list order, so the ROI at the same place is looked at first; ids decide if they disagree.
 */
function typedRows(rows: readonly RoiResult[], rois: readonly Roi[]): RoiResult[] {
  const typeById = new Map(rois.map((roi) => [roi.id, roi.type]));
  return rows.map((row, index) => {
    const roi = rois[index];
    const type = roi?.id === row.id ? roi.type : typeById.get(row.id);
    return { ...row, type: type ?? row.type };
  });
}
