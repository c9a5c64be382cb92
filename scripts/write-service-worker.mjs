// Writes the web build's service worker into the built folder: the worker's source with the
// list of every file of the folder, and the build's identity (a hash over those files' names and
// contents, so any change of any file is a new build that the browsers pick up).
//   node scripts/write-service-worker.mjs frontend/web/serviceWorker.js build/web
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const [source, folder] = process.argv.slice(2);
if (!source || !folder) {
  console.error("usage: write-service-worker.mjs SOURCE BUILT_FOLDER");
  process.exit(2);
}
const WORKER_NAME = "sw.js";

const files = readdirSync(folder, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => relative(folder, join(entry.parentPath, entry.name)).split(sep).join("/"))
  .filter((name) => name !== WORKER_NAME)
  .sort();

const hash = createHash("sha256");
for (const name of files) hash.update(name).update("\0").update(readFileSync(join(folder, name)));
const build = hash.digest("hex").slice(0, 16);

const text = readFileSync(source, "utf8");
const filled = text
  .replace('/* build */ "development"', `/* build */ ${JSON.stringify(build)}`)
  .replace("/* files */ []", `/* files */ ${JSON.stringify(["./", ...files.map((f) => `./${f}`)])}`);
if (filled === text || !filled.includes(build)) {
  console.error(`${source}: the marked lines for the build and its files were not found`);
  process.exit(1);
}
writeFileSync(join(folder, WORKER_NAME), filled);
console.log(`service worker: build ${build}, ${files.length} files`);
