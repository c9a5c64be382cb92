// Offering bytes as a file download. Inside the desktop host every download the page starts is saved
// to the Downloads folder under the suggested name (or a free variant of it), and the host reports
// the outcome with a "quorvel-download" event on window; in a browser it is the browser's usual
// download and nothing reports back.

// The object URL must outlive the click: some engines fetch it only after the click has returned.
const REVOKE_AFTER_MS = 60_000;

/** The event the desktop host dispatches on window once a download is saved or has failed. */
export const HOST_DOWNLOAD_EVENT = "quorvel-download";

/** The host's report: the name the file was saved under, or why nothing was saved. */
export type DownloadReport = { saved: true; file: string } | { saved: false; message: string };

/** A download the host could not save: the name offered and the host's reason. */
export interface DownloadFailure {
  fileName: string;
  message: string;
}

const failureListeners = new Set<(failure: DownloadFailure) => void>();

/**
 * Calls `listener` for every download the host reports as failed, whoever offered it, so that
 * the window can say so; answers the unsubscribe.
 */
export function watchDownloadFailures(listener: (failure: DownloadFailure) => void): () => void {
  failureListeners.add(listener);
  return () => failureListeners.delete(listener);
}

/**
 * Starts the download. The promise answers the host's report of it, or null outside the host
 * (and if the host never reports it before the address is given up).
 */
export function offerDownload(
  bytes: Uint8Array<ArrayBuffer>,
  fileName: string,
  mediaType: string,
): Promise<DownloadReport | null> {
  const url = URL.createObjectURL(new Blob([bytes], { type: mediaType }));
  // Listening before the click, so that no report can come before the listener.
  const report = hostReport(url);
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = fileName;
  anchor.hidden = true;
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
  void report.then((answer) => {
    if (answer?.saved !== false) return;
    for (const listener of failureListeners) listener({ fileName, message: answer.message });
  });
  return report;
}

/** The host's report for the download of `url`; the host names the address in each report. */
function hostReport(url: string): Promise<DownloadReport | null> {
  if (!window.webkit?.messageHandlers?.quorvel) return Promise.resolve(null);
  return new Promise((resolve) => {
    const done = (report: DownloadReport | null) => {
      window.removeEventListener(HOST_DOWNLOAD_EVENT, listen);
      clearTimeout(giveUp);
      resolve(report);
    };
    const listen = (event: Event) => {
      const detail: unknown = (event as CustomEvent<unknown>).detail;
      if (typeof detail !== "object" || detail === null) return;
      const fields = detail as Record<string, unknown>;
      if (fields.url !== url) return;
      done(
        fields.saved === true
          ? { saved: true, file: String(fields.file) }
          : { saved: false, message: typeof fields.message === "string" ? fields.message : "" },
      );
    };
    window.addEventListener(HOST_DOWNLOAD_EVENT, listen);
    const giveUp = setTimeout(() => done(null), REVOKE_AFTER_MS);
  });
}
