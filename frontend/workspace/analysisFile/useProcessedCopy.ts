// Whether the image on screen was opened from a processed copy, found once per file: the note in
// the results area follows it.
import { useEffect, useState } from "react";
import type { RawScan } from "../model/rawScan";
import { processedCopyOf, sourceEncodingOf, type ProcessedCopy } from "./sourceEncoding";

export function useProcessedCopy(
  file: Blob | undefined,
  raw: RawScan | undefined,
): ProcessedCopy | null {
  const [found, setFound] = useState<{ file: Blob; copy: ProcessedCopy | null } | null>(null);
  useEffect(() => {
    if (!file || raw) return;
    let current = true;
    sourceEncodingOf(file, raw).then(
      (encoding) => {
        if (current) setFound({ file, copy: processedCopyOf(encoding) });
      },
      (error: unknown) => console.error("The source file's encoding could not be read:", error),
    );
    return () => {
      current = false;
    };
  }, [file, raw]);
  // Another file's answer, or one still being found, says nothing of this one.
  return !raw && found && found.file === file ? found.copy : null;
}
