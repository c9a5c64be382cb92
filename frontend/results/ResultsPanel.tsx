// The results area beside the image canvas: the table of quantified ROIs, the reading aid and the export bar.
import { useId, useState } from "react";
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import { useTexts, workspaceTexts } from "../texts";
import { apaSentence } from "./apaSentence";
import { CSV_FILE_NAME } from "./csvFile";
import { csvText } from "./csvText";
import { ExportBar } from "./ExportBar";
import { labelMapOf } from "./labelMap";
import { ReadingAid } from "./ReadingAid";
import { ResultsTable } from "./ResultsTable";
import "./results.css";

/**
 * Everything the results area needs, handed over by the workspace on every drawing.
 * The area keeps no copy of these; its only own state is whether the technical columns are shown,
 * so mount it once with the loaded-image face of the workspace and keep it mounted while an image is
 * loaded (also while the rows are empty). The language comes from LanguageContext.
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
}

export function ResultsPanel({ rows, rois, quantMode = "grayscale", onSelectRow }: ResultsPanelProps) {
  const t = useTexts(workspaceTexts);
  const [showTechnical, setShowTechnical] = useState(false);
  const technicalGroupId = useId();
  const titleId = useId();

  if (rows.length === 0) {
    return (
      <section className="results-area">
        <div className="results-empty">{t.noImage}</div>
      </section>
    );
  }

  const labels = labelMapOf(rois);
  return (
    <section className="results-area" aria-labelledby={titleId}>
      <div className="results-heading">
        <h2 id={titleId} className="results-title">
          {t.results}
        </h2>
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
      <ResultsTable
        rows={rows}
        labels={labels}
        showOd={quantMode === "od"}
        showTechnical={showTechnical}
        technicalGroupId={technicalGroupId}
        onSelectRow={onSelectRow}
      />
      <ReadingAid rows={rows} labels={labels} />
      <ExportBar
        apa={() => apaSentence(rows)}
        csv={() => csvText(rows, labels, quantMode)}
        fileName={CSV_FILE_NAME}
      />
    </section>
  );
}
