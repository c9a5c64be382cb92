// The engine worker run in this thread for unit tests: the real request handler over an engine
// module from disk, behind the real engine client. Messages are copied as a worker's would be
// and answered asynchronously in order; a test can hold requests back and make the worker fail.
import type { EngineFacade } from "../engine-facade/facade";
import {
  createEngineClient,
  type EngineClient,
  type WorkerEndpoint,
} from "../engine-worker/engineClient";
import type { Request } from "../engine-worker/protocol";
import { createRequestHandler } from "../engine-worker/requestHandler";
import { decodeFile } from "../workspace/intake/decodeImage";
import { instantiateEngine } from "./engineFromDisk";

export interface InThreadWorkers {
  client: EngineClient;
  engine: EngineFacade;
  /** Every worker started so far, the current one last. */
  started: TestWorker[];
  /** Called before each request is handled; the request waits for what it answers. */
  gate: (request: Request) => Promise<void> | void;
}

export interface TestWorker extends WorkerEndpoint {
  readonly terminated: boolean;
  /** Fails the worker as an error in its scope would. */
  fail(message: string): void;
  /** The requests handled so far, by method. */
  readonly handled: string[];
}

export function inThreadEngine(): InThreadWorkers {
  const workers: InThreadWorkers = {
    started: [],
    gate: () => {},
    client: undefined as unknown as EngineClient,
    engine: undefined as unknown as EngineFacade,
  };
  workers.client = createEngineClient(() => {
    const worker = testWorker((request) => workers.gate(request));
    workers.started.push(worker);
    return worker;
  }, "engine.wasm");
  workers.engine = workers.client.facade;
  return workers;
}

function testWorker(gate: (request: Request) => Promise<void> | void): TestWorker {
  const handle = createRequestHandler(async () => (await instantiateEngine()).facade, decodeFile);
  let queue: Promise<void> = Promise.resolve();
  const worker: TestWorker & { terminated: boolean; handled: string[] } = {
    terminated: false,
    handled: [],
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage(message) {
      const request = structuredClone(message);
      queue = queue.then(async () => {
        await gate(request);
        if (worker.terminated) return;
        const { answer } = await handle(request);
        worker.handled.push(request.method);
        if (!worker.terminated)
          worker.onmessage?.({ data: structuredClone(answer) } as MessageEvent);
      });
    },
    terminate() {
      worker.terminated = true;
    },
    fail(message) {
      worker.onerror?.({ message } as ErrorEvent);
    },
  };
  return worker;
}
