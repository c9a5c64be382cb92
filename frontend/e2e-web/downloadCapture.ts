// Reads what the page offers for download, in the page, the same way in every engine: the
// interface saves a file by clicking a hidden <a download> whose address is an object URL of a
// Blob (services/downloadFile.ts). The script below remembers each Blob behind an object URL and,
// when such an anchor is clicked, keeps a copy of its bytes before the browser's own download
// goes ahead. The Blob is read directly because fetching a blob: address would need the page's
// content security policy to allow it, which it rightly does not.
import type { WebPage } from "./webPage";

export interface CapturedDownload {
  name: string;
  /** The bytes in base64; null until the Blob has been read. */
  base64: string | null;
}

declare global {
  interface Window {
    quorvelDownloads?: CapturedDownload[];
  }
}

/** Runs in the page before its own scripts, or right after load; a second run does nothing. */
export function captureDownloads(): void {
  if (window.quorvelDownloads) return;
  const captured: CapturedDownload[] = [];
  window.quorvelDownloads = captured;
  const blobs = new Map<string, Blob>();
  const createObjectURL = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (object: Blob | MediaSource) => {
    const url = createObjectURL(object);
    if (object instanceof Blob) blobs.set(url, object);
    return url;
  };
  const click = HTMLElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
    const blob = this.download === "" ? undefined : blobs.get(this.href);
    if (blob) {
      const entry: CapturedDownload = { name: this.download, base64: null };
      captured.push(entry);
      void blob.arrayBuffer().then((buffer) => {
        const bytes = new Uint8Array(buffer);
        let text = "";
        for (let at = 0; at < bytes.length; at += 0x8000)
          text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        entry.base64 = btoa(text);
      });
    }
    click.call(this);
  };
}

/** How many downloads the page has offered so far. */
export const offeredDownloads = (page: WebPage) =>
  page.evaluate(() => window.quorvelDownloads?.length ?? 0, undefined);

/** Waits for the download number `index` (from 0) to be read, and answers it. */
export async function capturedDownload(
  page: WebPage,
  index: number,
): Promise<{ name: string; bytes: Buffer }> {
  const entry = await page.waitUntil(
    `download ${index + 1}`,
    (at) => {
      const found = window.quorvelDownloads?.[at];
      return found?.base64 == null ? null : found;
    },
    index,
  );
  return { name: entry.name, bytes: Buffer.from(entry.base64!, "base64") };
}
