// Loads the engine module once for the life of the interface.
// Built by `make wasm`; bundled with a content hash beside the code module.
import engineUrl from "../../build/wasm/engine.wasm?url";
import type { EngineExports } from "./engineExports";
import { createEngineFacade, type EngineFacade } from "./facade";

export type LoadEngineResult =
  | { ok: true; engine: EngineFacade }
  | { ok: false; reason: "local_asset_error" };

/** Reads the module's bytes; replaceable so that tests can load the module from disk. */
export type ModuleReader = () => Promise<ArrayBuffer>;

const readBundledModule: ModuleReader = async () => {
  // Bypass every cache: a new release must never run an older engine.
  const response = await fetch(engineUrl, { cache: "no-store" });
  if (!response.ok) throw new Error(`engine module answered ${response.status}`);
  return response.arrayBuffer();
};

let loaded: EngineFacade | undefined;

export async function loadEngine(read: ModuleReader = readBundledModule): Promise<LoadEngineResult> {
  if (loaded) return { ok: true, engine: loaded };
  try {
    const bytes = await read();
    const { instance } = await WebAssembly.instantiate(bytes, {});
    loaded = createEngineFacade(instance.exports as unknown as EngineExports);
    return { ok: true, engine: loaded };
  } catch (error) {
    // A failed load is not remembered: the next call tries again.
    console.error("engine load failed", error);
    return { ok: false, reason: "local_asset_error" };
  }
}

/** Forgets the loaded engine (tests only). */
export function resetLoadedEngine(): void {
  loaded = undefined;
}
