// The page's side of ./fileWorker: one worker per request, stopped when it answers. A worker that
// cannot start (none on this platform, or it failed to load) is told apart from a file that could
// not be read or decoded, so that callers can do the work themselves in the first case only.

export type FileRequest = { kind: "dataUrl"; file: Blob } | { kind: "decode"; file: Blob };

export type FileAnswer =
  { ok: true; dataUrl: string } | { ok: true; bitmap: ImageBitmap } | { ok: false; error: string };

/** The file worker could not run the request; the caller may do it itself. */
export class FileWorkerUnavailableError extends Error {}

/** Only the page starts file workers; inside a worker the work is done where it is. */
export function fileWorkerAvailable(): boolean {
  return typeof Worker !== "undefined" && typeof document !== "undefined";
}

export function dataUrlInWorker(file: Blob): Promise<string> {
  return ask({ kind: "dataUrl", file }).then((answer) => {
    if (!("dataUrl" in answer)) throw new Error("the file worker answered no data URI");
    return answer.dataUrl;
  });
}

export function decodeInWorker(file: Blob): Promise<ImageBitmap> {
  return ask({ kind: "decode", file }).then((answer) => {
    if (!("bitmap" in answer)) throw new Error("the file worker answered no image");
    return answer.bitmap;
  });
}

function ask(request: FileRequest): Promise<FileAnswer & { ok: true }> {
  return new Promise((resolve, reject) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL("./fileWorker.ts", import.meta.url), { type: "module" });
    } catch (error) {
      reject(new FileWorkerUnavailableError(String(error)));
      return;
    }
    worker.onmessage = (event: MessageEvent<FileAnswer>) => {
      worker.terminate();
      const answer = event.data;
      if (answer.ok) resolve(answer);
      else reject(new Error(answer.error));
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new FileWorkerUnavailableError(event.message || "the file worker did not start"));
    };
    worker.postMessage(request);
  });
}
