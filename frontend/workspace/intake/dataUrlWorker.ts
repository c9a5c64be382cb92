// Reads one file as a data URI away from the interface thread, answers it and is done. Started by
// ./decodeImage for large files, whose encoding would otherwise hold the interface.

/** The parts of the worker's global scope used here (the DOM typings describe a window). */
interface WorkerScope {
  onmessage: ((event: MessageEvent<Blob>) => void) | null;
  postMessage(message: DataUrlAnswer): void;
}

export type DataUrlAnswer = { ok: true; dataUrl: string } | { ok: false; error: string };

interface SyncReader {
  readAsDataURL(file: Blob): string;
}
declare const FileReaderSync: new () => SyncReader;

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  try {
    scope.postMessage({ ok: true, dataUrl: new FileReaderSync().readAsDataURL(event.data) });
  } catch (error) {
    scope.postMessage({ ok: false, error: String(error) });
  }
};
