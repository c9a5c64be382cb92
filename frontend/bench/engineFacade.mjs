// The interface's engine facade over a fresh instance of the built module, for benchmarks in
// Node: the TypeScript facade is loaded through Vite, the module from build/wasm.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

export async function loadFacade() {
  const { module } = await runnerImport(fileURLToPath(new URL("../engine-facade/facade.ts", import.meta.url)));
  const wasm = readFileSync(new URL("../../build/wasm/engine.wasm", import.meta.url));
  const { instance } = await WebAssembly.instantiate(wasm, {});
  return { facade: module.createEngineFacade(instance.exports), exports: instance.exports };
}
