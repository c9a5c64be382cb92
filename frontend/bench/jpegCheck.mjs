// The check of a JPEG's entropy-coded data (workspace/intake/jpegDataDamage.ts) on a 4096 × 4096
// blot as noisy as a real scan, against the platform's decoding of the same file in Chromium
// (createImageBitmap, which the window runs beside the check): baseline 4:2:0 as Chromium's
// encoder writes it and, where python3 with PIL is installed, the same image progressive. Also,
// once, a full decode by jpeg-js without tolerance, the library alternative to the check.
// Run: node bench/jpegCheck.mjs. Prints figures; asserts nothing.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import jpeg from "jpeg-js";
import { runnerImport } from "vite";
import { launchBrowser } from "../e2e/browser.mjs";
import { summary } from "./statistics.mjs";

const SIDE = 4096;
const RUNS = 7;

const { module: check } = await runnerImport(
  fileURLToPath(new URL("../workspace/intake/jpegDataDamage.ts", import.meta.url)),
);

/** Runs in the page: 8 × 12 dark dots on a light membrane with sensor noise, as a JPEG. */
async function blotJpeg(side) {
  const canvas = new OffscreenCanvas(side, side);
  const context = canvas.getContext("2d");
  const image = context.createImageData(side, side);
  const pitch = { x: side / 13, y: side / 9 };
  let state = 2463534242;
  for (let y = 0, i = 0; y < side; y++) {
    for (let x = 0; x < side; x++, i += 4) {
      const dx = x - Math.round(x / pitch.x) * pitch.x;
      const dy = y - Math.round(y / pitch.y) * pitch.y;
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      const value = (dx * dx + dy * dy <= 50 * 50 ? 60 : 220) + ((state >>> 0) & 15);
      image.data.set([value, value, value, 255], i);
    }
  }
  context.putImageData(image, 0, 0);
  const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.92 });
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

/** Runs in the page: the platform's decoding of the file as the window asks for it, in ms. */
async function platformDecodes([base64, runs]) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const blob = new Blob([bytes], { type: "image/jpeg" });
  const times = [];
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    const bitmap = await createImageBitmap(blob, { imageOrientation: "from-image" });
    times.push(performance.now() - start);
    bitmap.close();
  }
  return times;
}

/** The same image saved progressive by PIL, or null where python3 has no PIL. */
function progressiveCopy(folder, baseline) {
  const from = join(folder, "baseline.jpg");
  const to = join(folder, "progressive.jpg");
  writeFileSync(from, baseline);
  const saved = spawnSync("python3", [
    "-c",
    "import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], quality=92, progressive=True, subsampling=2)",
    from,
    to,
  ]);
  return saved.status === 0 ? readFileSync(to) : null;
}

function checkTimes(bytes) {
  const times = [];
  for (let run = 0; run < RUNS + 1; run++) {
    const start = performance.now();
    const damage = check.jpegDataDamage(bytes);
    times.push(performance.now() - start);
    if (damage !== null) throw new Error(`the bench's JPEG reads as damaged: ${damage}`);
  }
  return times.slice(1); // the first run compiles the code
}

const show = (label, values) => {
  const { median, min, max } = summary(values);
  console.log(
    `${label.padEnd(52)} median ${median.toFixed(1).padStart(8)} ms   min ${min.toFixed(1).padStart(8)}   max ${max.toFixed(1).padStart(8)}   (${values.length} runs)`,
  );
  return median;
};

const browser = await launchBrowser();
const folder = mkdtempSync(join(tmpdir(), "quorvel-bench-jpeg-"));
try {
  const { page } = browser;
  await page.goto("about:blank");
  const baseline = Buffer.from(await page.evaluate(blotJpeg, SIDE), "base64");
  const files = [["baseline 4:2:0", baseline]];
  const progressive = progressiveCopy(folder, baseline);
  if (progressive) files.push(["progressive 4:2:0", progressive]);
  console.log(`JPEG data check, ${SIDE} x ${SIDE} noisy blot`);
  for (const [kind, bytes] of files) {
    console.log(`  ${kind}: ${(bytes.length / 1e6).toFixed(2)} MB`);
    const checked = show(`  ${kind}: the check (Node)`, checkTimes(new Uint8Array(bytes)));
    const decoded = show(
      `  ${kind}: platform decode (Chromium createImageBitmap)`,
      await page.evaluate(platformDecodes, [bytes.toString("base64"), RUNS]),
    );
    console.log(`  ${kind}: check / platform decode = ${(checked / decoded).toFixed(2)}`);
  }
  if (!progressive) console.log("  progressive: skipped (python3 with PIL is not installed)");
  const start = performance.now();
  jpeg.decode(baseline, { tolerantDecoding: false, maxMemoryUsageInMB: 1024 });
  console.log(
    `  baseline 4:2:0: jpeg-js full decode, once: ${(performance.now() - start).toFixed(0)} ms`,
  );
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
