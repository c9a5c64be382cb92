// The interface's engine facade over a fresh instance of the built module, for benchmarks in
// Node: loaded through Vite from the unit tests' own loader (test/engineFromDisk.ts).
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

// The loader is imported through Vite once; each call still gets an instance of its own.
let loader;

export async function loadFacade() {
  loader ??= runnerImport(fileURLToPath(new URL("../test/engineFromDisk.ts", import.meta.url)));
  const { module } = await loader;
  return module.instantiateEngine();
}
