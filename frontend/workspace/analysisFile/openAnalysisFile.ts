// Opening an analysis file: the file is read and checked whole before anything changes, then the
// workspace takes its image, ROIs, groups and settings in one go. A file that cannot be opened
// leaves the workspace as it was and answers the reason, never an exception.
import {
  ANALYSIS_SIZE_LIMIT_BYTES,
  readAnalysis,
  type AnalysisOpenRefusal,
  type AnalysisSnapshot,
} from "../../analysis";
import type { EngineFacade } from "../../engine-facade/facade";
import { decodeFile, decodeImageFile } from "../intake/decodeImage";
import { prepareCompleteInstall, type InstallRequest } from "../intake/installImage";
import type { PreparedImage } from "../model/image";
import type { WorkspaceAction } from "../state/actions";
import type { WorkspaceState } from "../state/workspaceState";
import { restoringActions } from "./analysisOfWorkspace";

export interface AnalysisOpenDeps {
  getState(): WorkspaceState;
  dispatch(action: WorkspaceAction): void;
  getEngine(): EngineFacade | null;
}

export type AnalysisOpenOutcome =
  | { ok: true; analysis: AnalysisSnapshot; historyId: string }
  | { ok: false; reason: AnalysisOpenRefusal; detail: string };

/** Reads, checks and opens the file. */
export async function openAnalysisFile(
  file: Blob & { name: string },
  deps: AnalysisOpenDeps,
): Promise<AnalysisOpenOutcome> {
  try {
    // Larger files are not even read.
    if (file.size > ANALYSIS_SIZE_LIMIT_BYTES) {
      return { ok: false, reason: "tooLarge", detail: `${file.size} bytes` };
    }
    const read = await readAnalysis(new Uint8Array(await file.arrayBuffer()));
    if (!read.ok) return read;
    return await restoreAnalysis(read.analysis, { name: file.name }, deps);
  } catch (error) {
    return { ok: false, reason: "unreadable", detail: String(error) };
  }
}

/**
 * Brings a checked analysis into the workspace: a new history entry named `name`, or the history
 * entry `historyId` reopened.
 */
export async function restoreAnalysis(
  analysis: AnalysisSnapshot,
  entry: { name: string } | { historyId: string },
  deps: AnalysisOpenDeps,
): Promise<AnalysisOpenOutcome> {
  const image = await decodedImage(analysis);
  if (!image) return { ok: false, reason: "imageCorrupt", detail: "the PNG does not decode" };
  const request: InstallRequest =
    "name" in entry ? { name: entry.name, sourceFile: image.file } : { historyId: entry.historyId };
  // The stored rows are compared with rows measured again, so the gray image comes at once.
  const install = await prepareCompleteInstall(image, request, deps.getEngine());
  if (install.grayImage === null) throw new Error("no gray image");
  const historyId = install.options?.historyEntry?.id ?? install.options?.historyId;
  if (historyId === undefined) throw new Error("no history entry");
  // The polarity the analysis was measured with, not the one the image suggests.
  deps.dispatch({ ...install, polarity: analysis.settings.polarity });
  for (const action of restoringActions(analysis, deps.getState())) deps.dispatch(action);
  return { ok: true, analysis, historyId };
}

/** The stored PNG decoded as an image is; null when it does not decode to its stated size. */
async function decodedImage(analysis: AnalysisSnapshot): Promise<PreparedImage | null> {
  const file = new Blob([new Uint8Array(analysis.image.png)], { type: "image/png" });
  const { ceiling } = analysis.image;
  if (ceiling !== undefined) return decodedRawScan(analysis, file, ceiling);
  try {
    const bitmap = await decodeFile(file);
    if (bitmap.width !== analysis.image.width || bitmap.height !== analysis.image.height) {
      bitmap.close();
      return null;
    }
    return { source: bitmap, width: bitmap.width, height: bitmap.height, file };
  } catch {
    return null;
  }
}

/**
 * A raw scan's stored 16-bit PNG decoded to its values, measured against the stored ceiling (a
 * PNG cannot say it); null when it does not decode to a raw scan of its stated size.
 */
async function decodedRawScan(
  analysis: AnalysisSnapshot,
  file: Blob,
  ceiling: number,
): Promise<PreparedImage | null> {
  try {
    const image = await decodeImageFile(file);
    const { raw } = image;
    if (
      !raw ||
      raw.gray.width !== analysis.image.width ||
      raw.gray.height !== analysis.image.height
    ) {
      if (typeof ImageBitmap !== "undefined" && image.source instanceof ImageBitmap)
        image.source.close();
      return null;
    }
    return { ...image, raw: { ...raw, gray: { ...raw.gray, ceiling } } };
  } catch {
    return null;
  }
}
