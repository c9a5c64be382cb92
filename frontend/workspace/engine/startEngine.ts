// Starts the engine for the interface, once: the engine worker, which loads the module from
// the interface's own assets. Answers the same facade to every later call; a failed start is
// not remembered, so the next call tries again.
import engineUrl from "../../../build/wasm/engine.wasm?url";
import type { EngineFacade } from "../../engine-facade/facade";
import { createEngineClient } from "../../engine-worker/engineClient";

export type StartEngineResult =
  { ok: true; engine: EngineFacade } | { ok: false; reason: "local_asset_error" };

let started: EngineFacade | undefined;

export async function startEngine(): Promise<StartEngineResult> {
  if (started) return { ok: true, engine: started };
  const client = createEngineClient(
    () =>
      new Worker(new URL("./engineWorker.ts", import.meta.url), {
        type: "module",
        name: "quorvel-engine",
      }),
    new URL(engineUrl, document.baseURI).href,
  );
  try {
    await client.load();
    started = client.facade;
    return { ok: true, engine: started };
  } catch (error) {
    console.error("engine load failed", error);
    client.shutdown();
    return { ok: false, reason: "local_asset_error" };
  }
}
