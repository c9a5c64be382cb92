// Loads the engine module into the thread that calls it, once: the engine worker does, and
// tests in Node. The interface thread starts the worker instead (../workspace/engine/startEngine).
import type { EngineExports } from "./engineExports";
import { createModuleFacade, type ModuleFacade } from "./moduleFacade";

export type LoadEngineResult =
  { ok: true; engine: ModuleFacade } | { ok: false; reason: "local_asset_error" };

/** Reads the module's bytes (from the interface's assets, or from disk in tests). */
export type ModuleReader = () => Promise<ArrayBuffer>;

/** Reads a module from the interface's own assets, bypassing every cache. */
export function assetReader(url: string): ModuleReader {
  return async () => {
    // A new release must never run an older engine.
    const response = await fetch(url, { cache: "no-store" });
    if (!response.ok) throw new Error(`engine module answered ${response.status}`);
    return response.arrayBuffer();
  };
}

let loaded: ModuleFacade | undefined;

export async function loadEngine(read: ModuleReader): Promise<LoadEngineResult> {
  if (loaded) return { ok: true, engine: loaded };
  try {
    const bytes = await read();
    const module = await WebAssembly.compile(bytes);
    const instance = await WebAssembly.instantiate(module, {});
    // The compiled module is kept, so that the worker can start a fresh instance of it (with a
    // fresh, small memory) when the old one's memory is mostly free.
    loaded = createModuleFacade(
      instance.exports as unknown as EngineExports,
      () => new WebAssembly.Instance(module, {}).exports as unknown as EngineExports,
    );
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
