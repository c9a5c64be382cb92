// The page chooser of a TIFF file of several pages: choosing a page opens it as a new image, as
// Replace Image opens a file.
import { useId } from "react";
import { rawScanTexts, useTexts } from "../../texts";
import { ParameterHint } from "../../ui/ParameterHint";

export interface PageChooserProps {
  pageCount: number;
  /** The page shown, from 0. */
  page: number;
  onChoose(page: number): void;
}

export function PageChooser({ pageCount, page, onChoose }: PageChooserProps) {
  const t = useTexts(rawScanTexts);
  const id = useId();
  if (pageCount < 2) return null;
  return (
    <div className="view-control">
      <span id={id}>{t.page}</span>
      <ParameterHint label={t.page} text={t.pageHint} />
      <select
        aria-labelledby={id}
        value={page}
        onChange={(event) => onChoose(Number(event.currentTarget.value))}
      >
        {Array.from({ length: pageCount }, (_, i) => (
          <option key={i} value={i}>
            {i + 1} / {pageCount}
          </option>
        ))}
      </select>
    </div>
  );
}
