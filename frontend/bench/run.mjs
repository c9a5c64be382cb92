// Runs every interface-side benchmark, each in its own Node process so that one's engine
// memory and browser do not weigh on the next. Each prints its figures and ratios.
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const benchmarks = [
  ["grayscale.mjs", "engine: gray conversion through the facade"],
  ["quantify.mjs", "engine: quantification through the facade"],
  ["detect.mjs", "engine: automatic detection"],
  ["gray16.mjs", "engine: raw scans (16 and 12 bits) against 8-bit, quantification and Find Array"],
  ["workspace.mjs", "interface: image install and quantification in Chromium"],
  ["canvasDrag.mjs", "interface: dragging an ROI in Chromium"],
  ["batchPanel.mjs", "interface: the window's batch over 20 images in Chromium"],
  ["pageLoad.mjs", "interface: start-up and size"],
  ["jpegCheck.mjs", "interface: the JPEG data check against the platform's decoding"],
  ["appMemory.mjs", "the whole app's memory: the desktop window (WebKitGTK) and Chromium"],
];

let failed = 0;
for (const [file, title] of benchmarks) {
  console.log(`\n--- ${title} (${file})`);
  const run = spawnSync(process.execPath, [fileURLToPath(new URL(file, import.meta.url))], {
    stdio: "inherit",
  });
  if (run.status !== 0) failed++;
}
process.exitCode = failed === 0 ? 0 : 1;
