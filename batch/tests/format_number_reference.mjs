// Prints a table of doubles and how the window's formatNumber writes them, one per line:
// the 64 bits in hex, a space, the text. The interface's own module is compiled on the spot
// with the interface's TypeScript, so the table always follows the code the window runs.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repository = fileURLToPath(new URL("../../", import.meta.url));
const require = createRequire(join(repository, "frontend/package.json"));
const ts = require("typescript");

const source = readFileSync(join(repository, "frontend/experiment/formatNumber.ts"), "utf8");
const { outputText } = ts.transpileModule(source, {
  compilerOptions: { module: ts.ModuleKind.ES2022, target: ts.ScriptTarget.ES2022 },
});
const folder = mkdtempSync(join(tmpdir(), "format-number-"));
const modulePath = join(folder, "formatNumber.mjs");
writeFileSync(modulePath, outputText);
const { formatNumber } = await import(pathToFileURL(modulePath).href);
rmSync(folder, { recursive: true, force: true });

// A fixed sequence, so that a failure can be repeated.
let seed = 20261216;
const next = () => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0);
const bits = new DataView(new ArrayBuffer(8));
const fromFloatBits = (b) => (bits.setUint32(0, b), bits.getFloat32(0));
const fromDoubleBits = (high, low) => (bits.setUint32(0, high), bits.setUint32(4, low), bits.getFloat64(0));

const values = [];
for (let i = 0; i < 6000; i++) {
  // Every kind of binary32 value the engine can deliver, subnormals and huge ones included.
  values.push(fromFloatBits(next()));
  // Floats around the two thresholds of the format (0.001 and 1e21) and around ties.
  values.push(Math.fround(0.001) * (1 + ((next() % 2001) - 1000) * 1e-7));
  values.push(Math.fround(1e21 * (1 + ((next() % 2001) - 1000) * 1e-7)));
  values.push(Math.fround(((next() % 2000000) + 0.5) / 100));
  // Doubles: exact quarters and eighths, hundredths and random bit patterns.
  values.push((next() % 100000) / 8 - 6250);
  values.push((next() % 1000000) / 100 + 0.005);
  values.push(fromDoubleBits(next(), next()));
  // Small magnitudes in exponential form, with four-digit ties.
  values.push(((next() % 90000) + 10000 + 0.5) * 10 ** -(8 + (next() % 30)));
}
const lines = [];
for (const value of values) {
  if (!Number.isFinite(value)) continue;
  bits.setFloat64(0, value);
  const hex = bits.getBigUint64(0).toString(16).padStart(16, "0");
  lines.push(`${hex} ${formatNumber(value)}`);
}
process.stdout.write(`${lines.join("\n")}\n`);
