// The engine worker: owns the engine module and answers the engine client's requests one at a
// time, in the order they came. Started by ./startEngine, the only code that talks to it.
import { assetReader, loadEngine } from "../../engine-facade/loadEngine";
import type { Request } from "../../engine-worker/protocol";
import { createRequestHandler } from "../../engine-worker/requestHandler";
import { decodeFile } from "../intake/decodeImage";

/** The parts of the worker's global scope used here (the DOM typings describe a window). */
interface WorkerScope {
  onmessage: ((event: MessageEvent<Request>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

const handle = createRequestHandler(async (moduleUrl) => {
  const loaded = await loadEngine(assetReader(moduleUrl));
  if (!loaded.ok) throw new Error(loaded.reason);
  return loaded.engine;
}, decodeFile);

let queue: Promise<void> = Promise.resolve();

scope.onmessage = (event) => {
  const request = event.data;
  queue = queue.then(async () => {
    const { answer, transfer } = await handle(request);
    scope.postMessage(answer, transfer);
  });
};
