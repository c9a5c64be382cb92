// The batch panel: images added by the chooser or dropped here, the layout their ROIs come from,
// a progress bar with each file's status, Cancel at any moment, and one ZIP of everything
// measured (also after a cancel, with the images finished by then), with each image's figure
// when asked for.
import { comparedQuantity } from "../experiment/experimentAnalysis";
import { useEffect, useRef, useState, type DragEvent } from "react";
import { batchTexts, useLanguage, useTexts } from "../texts";
import type { BatchTextKey } from "../texts";
import { offerDownload, type DownloadReport } from "../services/downloadFile";
import { BATCH_ZIP_MEDIA_TYPE, BATCH_ZIP_NAME, batchArchive } from "./batchArchive";
import { batchFigureMaker } from "./batchFigure";
import { createBatchEngine, type StoppableBatchEngine } from "./batchEngine";
import { modeAvailable, type CurrentLayout, type LayoutMode } from "./batchLayout";
import {
  runBatch,
  type BatchFile,
  type FailureReason,
  type FileStatus,
  type MeasuredFile,
} from "./batchRunner";
import { takeHostDrops } from "./hostDrops";
import "./batch.css";

export interface BatchPanelProps {
  current: CurrentLayout;
  onClose(): void;
  /** The engine of one run; a worker of its own unless a test gives another. */
  startEngine?: () => StoppableBatchEngine;
}

const MODES: readonly { mode: LayoutMode; text: BatchTextKey; unavailable?: BatchTextKey }[] = [
  { mode: "find-array", text: "layoutFindArray" },
  { mode: "fixed", text: "layoutFixed", unavailable: "layoutFixedUnavailable" },
  { mode: "aligned", text: "layoutAligned", unavailable: "layoutAlignedUnavailable" },
];

const REASON_TEXT: Readonly<Record<FailureReason, BatchTextKey>> = {
  unreadable: "unreadable",
  "not-image": "notImage",
  "no-array": "noArray",
  "engine-failed": "engineFailed",
};

const fill = (text: string, values: Record<string, string | number>) =>
  text.replace(/\{(\w+)\}/g, (whole, key: string) => String(values[key] ?? whole));

export function BatchPanel({ current, onClose, startEngine = createBatchEngine }: BatchPanelProps) {
  const t = useTexts(batchTexts);
  const [files, setFiles] = useState<BatchFile[]>([]);
  const [mode, setMode] = useState<LayoutMode>("find-array");
  const [statuses, setStatuses] = useState<FileStatus[]>([]);
  const [running, setRunning] = useState(false);
  const [cancelled, setCancelled] = useState(false);
  const [report, setReport] = useState<DownloadReport | null>(null);
  const [withFigures, setWithFigures] = useState(false);
  const language = useLanguage();
  const run = useRef<{ controller: AbortController; engine: StoppableBatchEngine } | null>(null);

  // Closing the panel ends a run that is still going.
  useEffect(() => () => stopRun(), []);
  // Inside the desktop host, files dropped while the panel is open come to the batch.
  const addRef = useRef(addFiles);
  addRef.current = addFiles;
  useEffect(() => takeHostDrops(window, (dropped) => addRef.current(dropped)), []);

  function stopRun() {
    run.current?.controller.abort();
    run.current?.engine.stop();
  }

  function addFiles(added: Iterable<File>) {
    if (running) return;
    setFiles((before) => [
      ...before,
      ...[...added].map((file) => ({ name: file.name, blob: file })),
    ]);
    setStatuses([]);
    setCancelled(false);
    setReport(null);
  }

  async function start() {
    const controller = new AbortController();
    const engine = startEngine();
    run.current = { controller, engine };
    setRunning(true);
    setCancelled(false);
    setReport(null);
    setStatuses(files.map(() => ({ state: "waiting" })));
    try {
      await runBatch({
        files,
        mode,
        current,
        engine,
        signal: controller.signal,
        ...(withFigures ? { figure: batchFigureMaker(language, current) } : {}),
        onStatus: (index, status) =>
          setStatuses((before) => before.map((old, i) => (i === index ? status : old))),
      });
    } finally {
      engine.stop();
      if (run.current?.controller === controller) run.current = null;
      setCancelled(controller.signal.aborted);
      setRunning(false);
    }
  }

  function cancel() {
    stopRun();
  }

  async function download() {
    const measured: MeasuredFile[] = [];
    const failures: { name: string; reason: string }[] = [];
    statuses.forEach((status, index) => {
      const name = files[index]?.name ?? "";
      if (status.state === "done") measured.push(status.measured);
      if (status.state === "failed") failures.push({ name, reason: t[REASON_TEXT[status.reason]] });
    });
    const bytes = batchArchive({
      measured,
      failures,
      groupOrder: current.groupOrder,
      quantMode: current.quantification.quantMode,
      quantity: comparedQuantity(current.quantification.quantMode, current.experiment),
      reference: current.experiment.reference ?? undefined,
    });
    setReport(await offerDownload(bytes, BATCH_ZIP_NAME, BATCH_ZIP_MEDIA_TYPE));
  }

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    addFiles(event.dataTransfer.files);
  };

  const finished = statuses.filter((s) => s.state === "done" || s.state === "failed").length;
  const done = statuses.filter((s) => s.state === "done").length;
  const failed = statuses.filter((s) => s.state === "failed").length;
  const canStart = !running && files.length > 0 && modeAvailable(mode, current.rois);

  return (
    <section
      className="batch-panel"
      aria-label={t.title}
      onDragOver={(event) => event.preventDefault()}
      onDrop={onDrop}
    >
      <header className="batch-panel__header">
        <h2>{t.title}</h2>
        <button type="button" className="button" onClick={onClose}>
          {t.close}
        </button>
      </header>
      <p className="batch-panel__note">{t.intro}</p>
      <div className="batch-panel__files">
        <label className="button">
          {t.addFiles}
          <input
            type="file"
            multiple
            accept="image/png,image/jpeg"
            data-testid="batch-input"
            hidden
            disabled={running}
            onChange={(event) => {
              if (event.target.files) addFiles(event.target.files);
              event.target.value = "";
            }}
          />
        </label>
        <span className="batch-panel__note">{t.dropHint}</span>
        <button
          type="button"
          className="button"
          disabled={running || files.length === 0}
          onClick={() => {
            setFiles([]);
            setStatuses([]);
            setReport(null);
          }}
        >
          {t.clearFiles}
        </button>
      </div>
      <fieldset className="batch-panel__layout" disabled={running}>
        <legend>{t.layoutLegend}</legend>
        {MODES.map(({ mode: option, text, unavailable }) => {
          const available = modeAvailable(option, current.rois);
          return (
            <label key={option}>
              <input
                type="radio"
                name="batch-layout"
                value={option}
                checked={mode === option}
                disabled={!available}
                onChange={() => setMode(option)}
              />
              {t[text]}
              {!available && unavailable && (
                <span className="batch-panel__note"> {t[unavailable]}</span>
              )}
            </label>
          );
        })}
      </fieldset>
      <label>
        <input
          type="checkbox"
          checked={withFigures}
          disabled={running}
          onChange={(event) => setWithFigures(event.target.checked)}
        />
        {t.figures}
      </label>
      <p className="batch-panel__note">{t.settingsNote}</p>
      <div className="batch-panel__actions">
        {running ? (
          <button type="button" className="button" onClick={cancel}>
            {t.cancel}
          </button>
        ) : (
          <button
            type="button"
            className="button button--primary"
            disabled={!canStart}
            onClick={() => void start()}
          >
            {t.start}
          </button>
        )}
        <button
          type="button"
          className="button"
          disabled={running || done === 0}
          onClick={() => void download()}
        >
          {t.download}
        </button>
      </div>
      {files.length === 0 ? (
        <p className="batch-panel__note">{t.noFiles}</p>
      ) : (
        <>
          <div className="batch-panel__progress">
            <progress max={files.length} value={finished} aria-label={t.title} />
            <span role="status">{fill(t.progress, { done: finished, total: files.length })}</span>
          </div>
          <ol className="batch-panel__list">
            {files.map((file, index) => (
              <li key={index} data-state={statuses[index]?.state ?? "waiting"}>
                <span className="batch-panel__name">{file.name}</span>
                <span className="batch-panel__status">{statusText(statuses[index])}</span>
              </li>
            ))}
          </ol>
        </>
      )}
      {!running && statuses.length > 0 && (
        <p role="status" className="batch-panel__summary">
          {cancelled ? t.cancelledNote : fill(t.summary, { done, failed })}
        </p>
      )}
      {report && (
        <p className="batch-panel__note">
          {report.saved
            ? fill(t.saved, { file: report.file })
            : fill(t.notSaved, { message: report.message })}
        </p>
      )}
    </section>
  );

  function statusText(status: FileStatus | undefined): string {
    switch (status?.state ?? "waiting") {
      case "waiting":
        return t.waiting;
      case "running":
        return t.running;
      case "cancelled":
        return t.cancelled;
      case "done":
        return fill(t.done, {
          count: status?.state === "done" ? status.measured.results.length : 0,
        });
      case "failed":
        return status?.state === "failed" ? t[REASON_TEXT[status.reason]] : "";
    }
  }
}
