// The results area beside the image canvas: the table of quantified ROIs, the reading aid, the
// experiment sections (groups, standard curve) and the export bar.
import { useId, useMemo, useState } from "react";
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import { GROUPS_CSV_FILE_NAME, groupsCsvText } from "../experiment/groupsCsv";
import { ROIS_CSV_FILE_NAME, roisCsvText } from "../experiment/roisCsv";
import { useTexts, workspaceTexts } from "../texts";
import { MEASURING_DELAY_MS, PROGRESS_DELAY_MS, WorkStatus } from "../ui/WorkStatus";
import { apaSentence } from "./apaSentence";
import { CSV_FILE_NAME } from "../experiment/csvFile";
import { csvText } from "../experiment/csvText";
import {
  analyseExperiment,
  comparisonText,
  INITIAL_CHOICES,
  type ExperimentAnalysis,
  type ExperimentChoices,
} from "../experiment/experimentAnalysis";
import { ExperimentSections, type ExperimentInputs } from "./ExperimentSections";
import { ExportBar, type ExperimentExports } from "./ExportBar";
import { labelMapOf } from "../experiment/labelMap";
import { ReadingAid } from "./ReadingAid";
import { ResultsTable } from "./ResultsTable";
import { createStandardCurveFitter } from "../experiment/standardCurveFitter";
import "./experiment.css";
import "./results.css";

/**
 * Everything the results area needs, handed over by the workspace on every drawing.
 * The area keeps no copy of these; its own state is whether the technical columns are shown and,
 * unless the experiment inputs carry them, the choices made in the experiment sections, so mount it
 * once with the loaded-image face of the workspace and keep it mounted while an image is loaded
 * (also while the rows are empty). The language comes from LanguageContext.
 */
export interface ResultsPanelProps {
  /** One row per ROI, in the order of the ROI list. An empty list shows the "no image" box only. */
  rows: readonly RoiResult[];
  /** The current ROIs; only `id` and `label` are read (an empty label counts as none). */
  rois: readonly Pick<Roi, "id" | "label">[];
  /** "od" adds the OD column to the table and the CSV. Defaults to "grayscale". */
  quantMode?: QuantMode;
  /** Makes the ROI with this id the workspace's selected ROI (row click, Enter or Space). */
  onSelectRow(id: number): void;
  /** The groups and standards of the ROI list; without it the experiment sections are not shown. */
  experiment?: ExperimentInputs;
  /**
   * The current inputs are being measured: `rows` still belong to the inputs before the last
   * change. A quiet note says so when it lasts.
   */
  measuring?: boolean;
  /** A rolling-ball background surface is being made for the current inputs. */
  makingSurface?: boolean;
  /** The image is a raw scan: its numbers are in its own units, saturated at its ceiling. */
  rawScan?: boolean;
  /**
   * The image measured is a processed copy: a JPEG (lossy compression) or an 8-bit image whose
   * missing levels show it was stretched after capture. A note says so and points to the original.
   */
  processedCopy?: "jpeg" | "stretched" | null;
  /** Offers "Save Analysis" in the export bar. */
  onSaveAnalysis?(): void;
  /** Offers "Download Figure" in the export bar. */
  onDownloadFigure?(): void;
}

export function ResultsPanel({
  rows,
  rois,
  quantMode = "grayscale",
  onSelectRow,
  experiment,
  measuring = false,
  makingSurface = false,
  rawScan = false,
  processedCopy = null,
  onSaveAnalysis,
  onDownloadFigure,
}: ResultsPanelProps) {
  const t = useTexts(workspaceTexts);
  const [showTechnical, setShowTechnical] = useState(false);
  const [ownChoices, setOwnChoices] = useState<ExperimentChoices>(INITIAL_CHOICES);
  const choices = experiment?.choices ?? ownChoices;
  const changeChoices =
    experiment?.onChoicesChange ??
    ((change: Partial<ExperimentChoices>) =>
      setOwnChoices((current) => ({ ...current, ...change })));
  const [fitCurve] = useState(createStandardCurveFitter);
  const technicalGroupId = useId();
  const titleId = useId();

  const analysis = useMemo(
    () =>
      experiment && rows.length > 0
        ? analyseExperiment(
            rows,
            experiment.rois,
            experiment.groupOrder,
            quantMode,
            choices,
            fitCurve,
          )
        : null,
    [rows, experiment, quantMode, choices, fitCurve],
  );

  const status = (
    <>
      <WorkStatus
        active={measuring && !makingSurface}
        delayMs={MEASURING_DELAY_MS}
        label={t.measuring}
      />
      <WorkStatus
        active={makingSurface}
        delayMs={PROGRESS_DELAY_MS}
        label={t.makingSurface}
        progress
      />
    </>
  );

  if (rows.length === 0) {
    // The area is drawn only while an image is loaded: without ROIs, say how to place them.
    return (
      <section className="results-area" aria-busy={measuring}>
        <div className="results-empty">
          {measuring ? status : rois.length === 0 ? t.noRois : t.noImage}
        </div>
      </section>
    );
  }

  const labels = labelMapOf(rois);
  return (
    <section className="results-area" aria-labelledby={titleId} aria-busy={measuring}>
      <div className="results-heading">
        <h2 id={titleId} className="results-title">
          {t.results}
        </h2>
        {status}
        <button
          type="button"
          className="button technical-toggle"
          aria-expanded={showTechnical}
          aria-controls={technicalGroupId}
          onClick={() => setShowTechnical((shown) => !shown)}
        >
          {showTechnical ? t.hideTechnical : t.showTechnical}
        </button>
      </div>
      <div role="note" className="results-definitions">
        <div>
          <strong>{t.signal}</strong>：{t.signalHint}
        </div>
        <div>
          <strong>{t.relative}</strong>：{t.relativeHint}
        </div>
      </div>
      {processedCopy && (
        <p role="note" className="results-processed-copy">
          {processedCopy === "jpeg" ? t.processedCopyJpeg : t.processedCopyStretched}
        </p>
      )}
      <ResultsTable
        rows={rows}
        labels={labels}
        showOd={quantMode === "od"}
        showTechnical={showTechnical}
        technicalGroupId={technicalGroupId}
        onSelectRow={onSelectRow}
        rawScan={rawScan}
      />
      <ReadingAid rows={rows} labels={labels} />
      {experiment && analysis && (
        <ExperimentSections
          inputs={experiment}
          analysis={analysis}
          quantMode={quantMode}
          choices={choices}
          onChoicesChange={changeChoices}
        />
      )}
      <ExportBar
        apa={() => apaSentence(rows)}
        csv={() => csvText(rows, labels, quantMode)}
        fileName={CSV_FILE_NAME}
        experiment={analysis ? experimentExports(analysis, quantMode) : undefined}
        onSaveAnalysis={onSaveAnalysis}
        onDownloadFigure={onDownloadFigure}
      />
    </section>
  );
}

/** The experiment's files and comparison, composed from what the sections show. */
function experimentExports(analysis: ExperimentAnalysis, quantMode: QuantMode): ExperimentExports {
  const { summary } = analysis;
  return {
    comparison: () => comparisonText(summary),
    canCompare: summary.groups.some((group) => group.comparison.t !== null),
    ...(summary.groups.length > 0
      ? { groupsCsv: { fileName: GROUPS_CSV_FILE_NAME, text: () => groupsCsvText(summary) } }
      : {}),
    roisCsv: {
      fileName: ROIS_CSV_FILE_NAME,
      text: () => roisCsvText(analysis.rows, quantMode, analysis.sampleAmounts),
    },
  };
}
