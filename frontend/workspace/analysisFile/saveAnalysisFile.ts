// "Save Analysis": the workspace on screen becomes an analysis file offered as a download. The rows
// saved are the rows on screen, so saving waits for nothing and writes what the user sees.
import { writeAnalysis, type AnalysisSaveRefusal, type CropRecord } from "../../analysis";
import type { EngineFacade } from "../../engine-facade/facade";
import type { RoiResult } from "../../engine-facade/types";
import { analyseExperiment } from "../../experiment/experimentAnalysis";
import { createStandardCurveFitter } from "../../experiment/standardCurveFitter";
import type { HistoryEntry } from "../model/imageHistory";
import type { RawScan } from "../model/rawScan";
import type { WorkspaceState } from "../state/workspaceState";
import { analysisOfWorkspace } from "./analysisOfWorkspace";
import { preparedImagePng } from "./preparedImagePng";
import { QUORVEL_VERSION } from "../../services/quorvelVersion";
import { sourceEncodingOf } from "./sourceEncoding";
import { historyEntryFacts, sourceFacts, type SourceFacts } from "./sourceRecord";

/** What is known of an image that came out of an analysis file: the records the file gave. */
export interface OpenedAnalysisOrigin {
  readonly facts: SourceFacts;
  readonly crop: CropRecord | null;
  readonly rotationAngle: number;
}

export interface SaveRequest {
  readonly state: WorkspaceState;
  readonly rows: readonly RoiResult[];
  readonly engine: EngineFacade | null;
  /** The origin of the current history entry when it is an opened analysis. */
  readonly openedOrigin?: OpenedAnalysisOrigin;
  readonly now?: Date;
}

export type SavedAnalysis =
  | { ok: true; bytes: Uint8Array<ArrayBuffer>; fileName: string; mediaType: string }
  | { ok: false; reason: AnalysisSaveRefusal; detail: string };

/** The analysis file of the workspace; never throws. */
export async function analysisFileOf(request: SaveRequest): Promise<SavedAnalysis> {
  const { state, rows, engine } = request;
  const image = state.image.current;
  try {
    if (!image || !engine) throw new Error("no image or no engine");
    const png = await preparedImagePng(image);
    const origin = request.openedOrigin ?? (await originOf(state, png));
    const { experiment } = state;
    const rois = state.rois.list.current;
    const summary =
      rows.length > 0
        ? analyseExperiment(
            rows,
            rois,
            state.rois.groupOrder,
            state.quantification.quantMode,
            experiment,
            createStandardCurveFitter(),
          ).summary.groups
        : [];
    const outcome = await writeAnalysis(
      analysisOfWorkspace({
        state,
        rows,
        groupSummary: summary,
        facts: origin.facts,
        crop: origin.crop,
        rotationAngle: origin.rotationAngle,
        png,
        quorvelVersion: QUORVEL_VERSION,
        engineVersion: await engine.version(),
        createdAt: (request.now ?? new Date()).toISOString(),
      }),
    );
    if (!outcome.ok) return outcome;
    return { ok: true, ...outcome.file };
  } catch (error) {
    return { ok: false, reason: "saveFailed", detail: String(error) };
  }
}

/** The origin of an image opened from a file: its history entry, or the prepared image itself. */
async function originOf(state: WorkspaceState, png: Uint8Array): Promise<OpenedAnalysisOrigin> {
  const entry: HistoryEntry | undefined = state.history.entries.find(
    (candidate) => candidate.id === state.history.currentId,
  );
  const image = state.image;
  const installed = { width: image.current?.width ?? 0, height: image.current?.height ?? 0 };
  const facts = entry
    ? await withEncoding(await historyEntryFacts(entry, installed), entry, image.current?.raw)
    : await sourceFacts("image.png", png, installed);
  const { preparation } = state;
  // Without a crop, the turn on screen is the turn of the original.
  const rotationAngle = preparation.crop ? preparation.rotationAngle : image.appliedRotation;
  return { facts, crop: preparation.crop, rotationAngle };
}

/** The facts with the encoding of the entry's file, which the file itself tells. */
async function withEncoding(
  facts: SourceFacts,
  entry: HistoryEntry,
  raw: RawScan | undefined,
): Promise<SourceFacts> {
  const encoding = await sourceEncodingOf(entry.file, raw);
  return encoding ? { ...facts, source: { ...facts.source, encoding } } : facts;
}
