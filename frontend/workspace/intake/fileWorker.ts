// Reads one image file away from the interface thread, answers and is done: its data URI, or its
// decoded bitmap (handed over, not copied). Some platforms decode on the thread that asks, so
// the page asks here. Started by ./fileWorkerClient, the only code that talks to it.
import type { FileAnswer, FileRequest } from "./fileWorkerClient";

/** The parts of the worker's global scope used here (the DOM typings describe a window). */
interface WorkerScope {
  onmessage: ((event: MessageEvent<FileRequest>) => void) | null;
  postMessage(message: FileAnswer, transfer?: Transferable[]): void;
}

interface SyncReader {
  readAsDataURL(file: Blob): string;
}
declare const FileReaderSync: new () => SyncReader;

const scope = self as unknown as WorkerScope;

scope.onmessage = async ({ data: request }) => {
  try {
    if (request.kind === "dataUrl") {
      scope.postMessage({ ok: true, dataUrl: new FileReaderSync().readAsDataURL(request.file) });
    } else {
      const bitmap = await createImageBitmap(request.file, { imageOrientation: "from-image" });
      scope.postMessage({ ok: true, bitmap }, [bitmap]);
    }
  } catch (error) {
    scope.postMessage({ ok: false, error: String(error) });
  }
};
