// The interface's engine facade over a fresh instance of the built module, for benchmarks in
// Node: loaded through Vite from the unit tests' own loader (test/engineFromDisk.ts).
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

export async function loadFacade() {
  const { module } = await runnerImport(fileURLToPath(new URL("../test/engineFromDisk.ts", import.meta.url)));
  return module.instantiateEngine();
}
