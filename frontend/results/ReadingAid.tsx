// The note below the table: what Signal and Relative % mean, and which samples are strongest.
import type { RoiResult } from "../engine-facade/types";
import { useTexts, workspaceTexts } from "../texts";
import { composedTexts } from "./composedTexts";
import type { LabelMap } from "../experiment/labelMap";
import { topSampleNames } from "./readingAid";

export function ReadingAid({ rows, labels }: { rows: readonly RoiResult[]; labels: LabelMap }) {
  const t = useTexts(workspaceTexts);
  const composed = useTexts(composedTexts);
  const names = topSampleNames(rows, labels);
  const topList =
    names.length > 0
      ? ` ${composed.topSignalBefore}${names.join(", ")}${composed.topSignalAfter}`
      : "";
  return (
    <p role="note" className="reading-aid">
      {t.signalDiagnostic}
      {topList}
    </p>
  );
}
