// Says in the window that a download was not saved (the Downloads folder not writable, the disk
// full, …), whichever part of the interface offered it; the last failure stays until closed.
import { useEffect, useState } from "react";
import { watchDownloadFailures, type DownloadFailure } from "../services/downloadFile";
import { frameTexts, useTexts } from "../texts";

export function DownloadFailureNotice() {
  const t = useTexts(frameTexts);
  const [failure, setFailure] = useState<DownloadFailure | null>(null);
  useEffect(() => watchDownloadFailures(setFailure), []);
  if (!failure) return null;
  return (
    <div className="download-failure" role="alert">
      <p>{t.downloadFailed.replace("{file}", failure.fileName)}</p>
      {failure.message && (
        <p className="download-failure__reason">
          {t.downloadFailedReason.replace("{reason}", failure.message)}
        </p>
      )}
      <button type="button" className="button button--secondary" onClick={() => setFailure(null)}>
        {t.dismiss}
      </button>
    </div>
  );
}
