// The buttons that copy the APA sentence and download the CSV file of the rows on screen.
import { useEffect, useRef, useState } from "react";
import { exportTexts, useTexts } from "../texts";
import { writeClipboardText } from "./clipboard";
import { CSV_MEDIA_TYPE, csvFileBytes } from "./csvFile";
import { offerDownload } from "./downloadFile";

export interface ExportBarProps {
  /** The texts are written when a button asks for them, not on every change of the rows. */
  apa: () => string;
  csv: () => string;
  fileName: string;
}

/** How long the copy button reads "Copied" after the clipboard has answered. */
export const COPIED_FLAG_MS = 2000;

export function ExportBar({ apa, csv, fileName }: ExportBarProps) {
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
    let succeeded: boolean;
    try {
      await writeClipboardText(apa());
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

  const download = () => offerDownload(csvFileBytes(csv()), fileName, CSV_MEDIA_TYPE);

  return (
    <div className="export-bar">
      <button type="button" className={copied ? "button export-button-copied" : "button"} onClick={() => void copy()}>
        {copied ? t.copied : t.apa}
      </button>
      <button type="button" className="button" onClick={download}>
        {t.csv}
      </button>
    </div>
  );
}
