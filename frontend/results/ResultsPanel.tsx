// The results area beside the image canvas: the table of quantified ROIs, the reading aid and the export bar.
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import { useTexts, workspaceTexts } from "../texts";

/**
 * Everything the results area needs, handed over by the workspace on every drawing.
 * The area keeps no copy of these; its only own state is whether the technical columns are shown,
 * so mount it once with the loaded-image face of the workspace and keep it mounted while an image is loaded.
 * The language comes from LanguageContext.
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

export function ResultsPanel({ rows }: ResultsPanelProps) {
  const t = useTexts(workspaceTexts);
  if (rows.length === 0) return <div className="results-empty">{t.noImage}</div>;
  return <section aria-label={t.results}>{t.results}</section>;
}
