// The workspace's analysis-file actions: save the analysis on screen, open an analysis file (the
// upload control, Replace Image and dropped files come here for ".quorvel"), reopen an analysis
// from the image history, and the notice that reports on them. After opening, the rows measured
// again are compared with the stored rows once they arrive.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { analysisTexts, type AnalysisSnapshot } from "../../analysis";
import type { RoiResult } from "../../engine-facade/types";
import { offerDownload } from "../../services/downloadFile";
import { useTexts } from "../../texts";
import { useEngine } from "../engine/EngineProvider";
import type { HistoryEntry } from "../model/imageHistory";
import type { WorkspaceModel } from "../useWorkspace";
import type { AnalysisNotice } from "./analysisNotice";
import { FIGURE_MEDIA_TYPE, figureFileOf } from "./figureFile";
import { openAnalysisFile, restoreAnalysis, type AnalysisOpenOutcome } from "./openAnalysisFile";
import { rowsCheckOf, type PendingRowsCheck } from "./pendingRowsCheck";
import { analysisFileOf, type OpenedAnalysisOrigin } from "./saveAnalysisFile";
import { sourceEncodingOf } from "./sourceEncoding";

export interface AnalysisFileActions {
  /** Opens a ".quorvel" file; a refusal shows in the notice and changes nothing else. */
  open(file: File): Promise<void>;
  /** Saves the analysis on screen as `<image name>.quorvel` through the download path. */
  save(): Promise<void>;
  /** Reopens a history entry that is an opened analysis; false for any other entry. */
  reopen(entry: HistoryEntry): boolean;
  /** Downloads the image with its ROIs as a PNG figure. */
  downloadFigure(): Promise<void>;
  notice: AnalysisNotice | null;
  dismissNotice(): void;
}

interface OpenedEntry {
  readonly analysis: AnalysisSnapshot;
  readonly origin: OpenedAnalysisOrigin;
}

export function useAnalysisFile(workspace: WorkspaceModel): AnalysisFileActions {
  const { engine } = useEngine();
  const texts = useTexts(analysisTexts);
  const [notice, setNotice] = useState<AnalysisNotice | null>(null);
  const latest = useRef({ workspace, engine, texts });
  useLayoutEffect(() => {
    latest.current = { workspace, engine, texts };
  });
  // The analyses opened in this run, by their history entry.
  const opened = useRef(new Map<string, OpenedEntry>());
  const pendingCheck = useRef<PendingRowsCheck | null>(null);
  const measuredWaiters = useRef<(() => void)[]>([]);

  const { rows, measuring } = workspace;
  useEffect(() => {
    if (measuring) return;
    const waiters = measuredWaiters.current.splice(0);
    waiters.forEach((resume) => resume());
    const check = pendingCheck.current;
    if (!check || rows === check.rowsBefore) return;
    pendingCheck.current = null;
    const { engine: measuredBy } = latest.current;
    // The engine may have started only while the analysis was being opened.
    if (check.currentEngine === null && measuredBy) {
      void measuredBy.version().then(
        (version) => setNotice(rowsCheckOf({ ...check, currentEngine: version }, rows)),
        () => setNotice(rowsCheckOf(check, rows)),
      );
      return;
    }
    setNotice(rowsCheckOf(check, rows));
  }, [rows, measuring]);

  const deps = useMemo(
    () => ({
      getState: () => latest.current.workspace.state,
      dispatch: (action: Parameters<WorkspaceModel["dispatch"]>[0]) =>
        latest.current.workspace.dispatch(action),
      getEngine: () => latest.current.engine,
    }),
    [],
  );

  const afterOpening = useCallback(
    (
      outcome: AnalysisOpenOutcome,
      rowsBefore: readonly RoiResult[],
      currentEngine: number | null,
    ) => {
      if (!outcome.ok) {
        console.error("Analysis file not opened:", outcome.reason, outcome.detail);
        setNotice({ kind: "openRefused", reason: outcome.reason });
        return;
      }
      const { analysis, historyId } = outcome;
      const { preparation } = analysis;
      opened.current.set(historyId, {
        analysis,
        origin: {
          facts: {
            source: analysis.source,
            originalWidth: preparation.originalWidth,
            originalHeight: preparation.originalHeight,
            downscaled: preparation.downscaled,
          },
          crop: preparation.crop,
          rotationAngle: preparation.rotationAngle,
        },
      });
      const check: PendingRowsCheck = {
        stored: analysis.results.rows,
        storedEngine: analysis.engineVersion,
        currentEngine,
        rowsBefore,
      };
      // Set before the rows measured again can arrive; an analysis without ROIs has none to wait for.
      pendingCheck.current = analysis.rois.length > 0 ? check : null;
      setNotice(analysis.rois.length > 0 ? null : rowsCheckOf(check, []));
    },
    [],
  );

  /** Opens with `run`, the rows on screen and the engine's version taken before it changes anything. */
  const opening = useCallback(
    async (run: () => Promise<AnalysisOpenOutcome>) => {
      const rowsBefore = latest.current.workspace.rows;
      const currentEngine = (await latest.current.engine?.version()) ?? null;
      let outcome: AnalysisOpenOutcome;
      try {
        outcome = await run();
      } catch (error) {
        outcome = { ok: false, reason: "unreadable", detail: String(error) };
      }
      afterOpening(outcome, rowsBefore, currentEngine);
    },
    [afterOpening],
  );

  const open = useCallback(
    (file: File) => opening(() => openAnalysisFile(file, deps)),
    [opening, deps],
  );

  const reopen = useCallback(
    (entry: HistoryEntry) => {
      const known = opened.current.get(entry.id);
      if (!known) return false;
      if (latest.current.workspace.state.history.currentId !== entry.id) {
        void opening(() => restoreAnalysis(known.analysis, { historyId: entry.id }, deps));
      }
      return true;
    },
    [opening, deps],
  );

  const save = useCallback(async () => {
    // The rows saved must be measured for what is on screen.
    if (latest.current.workspace.measuring) {
      await new Promise<void>((resume) => measuredWaiters.current.push(resume));
    }
    const { workspace: now, engine: currentEngine } = latest.current;
    const currentId = now.state.history.currentId;
    const origin = currentId === null ? undefined : opened.current.get(currentId)?.origin;
    const file = await analysisFileOf({
      state: now.state,
      rows: now.rows,
      engine: currentEngine,
      ...(origin ? { openedOrigin: origin } : {}),
    });
    if (!file.ok) {
      console.error("Analysis not saved:", file.reason, file.detail);
      setNotice({ kind: "saveRefused", reason: file.reason });
      return;
    }
    void offerDownload(file.bytes, file.fileName, file.mediaType);
  }, []);

  const downloadFigure = useCallback(async () => {
    const { state } = latest.current.workspace;
    const currentId = state.history.currentId;
    const entry = state.history.entries.find((candidate) => candidate.id === currentId);
    const analysis = currentId === null ? undefined : opened.current.get(currentId)?.analysis;
    const imageName = analysis?.source.name ?? entry?.name ?? "image.png";
    try {
      // An image opened from an analysis file is its stored PNG: the file tells the original's.
      const encoding = analysis
        ? (analysis.source.encoding ?? null)
        : entry
          ? await sourceEncodingOf(entry.file, state.image.current?.raw)
          : null;
      const figure = await figureFileOf(state, imageName, latest.current.texts, encoding);
      void offerDownload(figure.bytes, figure.fileName, FIGURE_MEDIA_TYPE);
    } catch (error) {
      console.error("Figure not made:", error);
      setNotice({ kind: "figureFailed" });
    }
  }, []);

  const dismissNotice = useCallback(() => setNotice(null), []);
  return { open, save, reopen, downloadFigure, notice, dismissNotice };
}
