// The buttons that copy the APA sentence and download the CSV file of the rows on screen; with the
// experiment sections, also the comparison of the groups and the groups' and ROIs' CSV files.
import { useEffect, useRef, useState } from "react";
import { analysisTexts } from "../analysis";
import { exportTexts, useTexts } from "../texts";
import { writeClipboardText } from "./clipboard";
import { CSV_MEDIA_TYPE, csvFileBytes } from "../experiment/csvFile";
import { offerDownload } from "../services/downloadFile";

/** The experiment's exports; each text is composed when its button asks for it. */
export interface ExperimentExports {
  /** The APA-style comparison of the groups with the reference; null when there is none. */
  comparison: () => string | null;
  /** Whether any group can be compared with the reference, so that the copy button is offered. */
  canCompare: boolean;
  /** "quorvel-groups.csv"; absent while there is no group. */
  groupsCsv?: { fileName: string; text: () => string };
  /** "quorvel-rois.csv". */
  roisCsv: { fileName: string; text: () => string };
}

export interface ExportBarProps {
  /** The texts are written when a button asks for them, not on every change of the rows. */
  apa: () => string;
  csv: () => string;
  fileName: string;
  experiment?: ExperimentExports;
  /** "Save Analysis": the workspace's analysis file; absent, no button. */
  onSaveAnalysis?(): void;
  /** "Download Figure": the image with its ROIs as PNG; absent, no button. */
  onDownloadFigure?(): void;
}

/** How long a copy button reads "Copied" after the clipboard has answered. */
export const COPIED_FLAG_MS = 2000;

const downloadCsv = (text: string, fileName: string) =>
  offerDownload(csvFileBytes(text), fileName, CSV_MEDIA_TYPE);

export function ExportBar({
  apa,
  csv,
  fileName,
  experiment,
  onSaveAnalysis,
  onDownloadFigure,
}: ExportBarProps) {
  const t = useTexts(exportTexts);
  const analysisT = useTexts(analysisTexts);
  return (
    <div className="export-bar">
      <CopyButton label={t.apa} text={apa} />
      <button type="button" className="button" onClick={() => downloadCsv(csv(), fileName)}>
        {t.csv}
      </button>
      {experiment?.groupsCsv && (
        <CopyButton
          label={t.copyComparison}
          text={experiment.comparison}
          disabled={!experiment.canCompare}
          title={experiment.canCompare ? undefined : t.noComparison}
        />
      )}
      {experiment?.groupsCsv && <DownloadButton label={t.groupsCsv} file={experiment.groupsCsv} />}
      {experiment && <DownloadButton label={t.roisCsv} file={experiment.roisCsv} />}
      {onDownloadFigure && (
        <button type="button" className="button" onClick={onDownloadFigure}>
          {analysisT.downloadFigure}
        </button>
      )}
      {onSaveAnalysis && (
        <button type="button" className="button" onClick={onSaveAnalysis}>
          {analysisT.saveAnalysis}
        </button>
      )}
    </div>
  );
}

function DownloadButton({
  label,
  file,
}: {
  label: string;
  file: { fileName: string; text: () => string };
}) {
  return (
    <button
      type="button"
      className="button"
      onClick={() => downloadCsv(file.text(), file.fileName)}
    >
      {label}
    </button>
  );
}

interface CopyButtonProps {
  label: string;
  /** The text to copy; null copies nothing. */
  text: () => string | null;
  disabled?: boolean;
  title?: string;
}

/** Reads "Copied" for two seconds once the clipboard has taken the text, then its label again. */
function CopyButton({ label, text, disabled, title }: CopyButtonProps) {
  const t = useTexts(exportTexts);
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  const copy = async () => {
    const content = text();
    if (content === null) return;
    let succeeded: boolean;
    try {
      await writeClipboardText(content);
      succeeded = true;
    } catch {
      succeeded = false;
    }
    if (!mounted.current) return;
    setCopied(succeeded);
    // A later copy restarts the timer, so an earlier one cannot cut its flag short.
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_FLAG_MS);
  };

  return (
    <button
      type="button"
      className={copied ? "button export-button-copied" : "button"}
      disabled={disabled}
      title={title}
      onClick={() => void copy()}
    >
      {copied ? t.copied : label}
    </button>
  );
}
