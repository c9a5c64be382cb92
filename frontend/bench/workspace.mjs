// The workspace's heavy steps in Chromium over the built interface (dist/):
//   - installing a 4096 × 4096 PNG, a smooth one and one as noisy (and as large) as a real scan:
//     from the file being chosen until the image shows (the frame after the install is drawn),
//     the interface's own measures "quorvel:install" (decode until the image shows) and
//     "quorvel:gray" (its pixels read in the engine worker, the gray image and polarity, which
//     follow), and the longest main-thread task meanwhile;
//   - one quantification of 96 ROIs after a change (the polarity flipped), with each background
//     method: from the change to its rows, and the longest main-thread task meanwhile. With the
//     rolling ball each flip makes a new background surface;
//   - the engine memory over repeated image replacements.
// Run: node bench/workspace.mjs (after `npx vite build`).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";
import { addInstantHost, launchBrowser, serveDist } from "../e2e/browser.mjs";
import {
  engineMemoryMiB,
  installProbes,
  longestTask,
  measured,
  pageNow,
  probesSince,
} from "./pageProbes.mjs";
import { storedRoiTemplate } from "./roiTemplate.mjs";
import { summary } from "./statistics.mjs";

const SIDE = 4096;
const INSTALL_RUNS = 5;
const REPLACEMENTS = 12;
const QUANTIFY_RUNS = { annular: 20, "rolling-ball": 6 };

// ---- 4096 × 4096 PNGs of 8 × 12 dark dots: smooth (they compress to almost nothing), and with
// sensor noise, which makes them as large as a real scan's -------------------------------------
const { module: imageFiles } = await runnerImport(
  fileURLToPath(new URL("../e2e/workspaceImageFiles.ts", import.meta.url)),
);
const pitch = { x: SIDE / 13, y: SIDE / 9 };
const dots = [];
for (let r = 1; r <= 8; r++)
  for (let c = 1; c <= 12; c++) dots.push({ cx: c * pitch.x, cy: r * pitch.y });
/** Noise of 0..15 from a xorshift generator: the pixels are asked for in raster order. */
function sensorNoise(seed) {
  let state = seed;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) & 15;
  };
}
function dotBlotPng(shade, noisy) {
  const noise = noisy ? sensorNoise(2463534242 + shade) : (x, y) => (x * 7 + y * 13) % 9;
  return imageFiles.grayPng(SIDE, SIDE, (x, y) => {
    const dx = x - Math.round(x / pitch.x) * pitch.x;
    const dy = y - Math.round(y / pitch.y) * pitch.y;
    return (dx * dx + dy * dy <= 50 * 50 ? 60 : 220 - shade) + noise(x, y);
  });
}

/**
 * Runs in the page: the time from a file being chosen (the input's change event) to the frame
 * after its install is drawn, which adds a new tile to the history strip.
 */
function installStopwatch() {
  window.benchInstalls = [];
  let chosen = null;
  document.addEventListener(
    "change",
    (event) => {
      if (event.target instanceof HTMLInputElement && event.target.type === "file")
        chosen = performance.now();
    },
    true,
  );
  new MutationObserver((records) => {
    if (chosen === null) return;
    const added = records.some((r) =>
      [...r.addedNodes].some(
        (n) =>
          n instanceof Element && (n.matches(".history-tile") || n.querySelector(".history-tile")),
      ),
    );
    if (!added) return;
    const start = chosen;
    chosen = null;
    requestAnimationFrame(() =>
      setTimeout(() => window.benchInstalls.push({ start, shown: performance.now() - start })),
    );
  }).observe(document, { childList: true, subtree: true });
}

// ---- serve dist and drive Chromium ----------------------------------------------------------
const server = await serveDist();
const { url } = server;

const browser = await launchBrowser();
const folder = mkdtempSync(join(tmpdir(), "quorvel-bench-"));
const { page } = browser;

try {
  await addInstantHost(page);
  await page.addInitScript(installProbes);
  await page.addInitScript(installStopwatch);
  await page.addInitScript(
    ([templateKey, templates]) => localStorage.setItem(templateKey, templates),
    storedRoiTemplate(dots),
  );
  await page.goto(url);

  const show = (label, values, unit = "ms") => {
    const { median, min, max } = summary(values);
    console.log(
      `${label.padEnd(58)} median ${median.toFixed(1).padStart(8)} ${unit}   min ${min.toFixed(1).padStart(8)}   max ${max.toFixed(1).padStart(8)}   (${values.length} runs)`,
    );
  };
  const installs = () => page.evaluate(() => window.benchInstalls.length);
  // Chosen from disk, as the file chooser hands them over: a buffer would be copied into the
  // page by the test driver, on the page's own thread. Two of each kind, opened in turn.
  const written = (noisy) =>
    [0, 3].map((shade) => {
      const png = dotBlotPng(shade, noisy);
      const path = join(folder, `bench-${noisy ? "noisy" : "smooth"}-${shade}.png`);
      writeFileSync(path, png);
      return { path, bytes: png.length };
    });
  const kinds = [
    { label: "smooth", files: written(false) },
    { label: "noisy", files: written(true) },
  ];
  console.log(
    `workspace benchmarks (Chromium), ${SIDE} x ${SIDE} PNGs: smooth of ${(kinds[0].files[0].bytes / 1e6).toFixed(2)} MB, ` +
      `noisy of ${(kinds[1].files[0].bytes / 1e6).toFixed(2)} MB (a real scan's size); 96 ROIs of radius 60`,
  );

  // Installs, each of the other PNG than the one before, so that each makes a history entry.
  for (const kind of kinds) {
    const installRuns = [];
    const from = await installs();
    for (let i = 0; i < INSTALL_RUNS; i++) {
      const since = await pageNow(page);
      const first = from === 0 && i === 0;
      const input = first ? '[data-testid="upload-input"]' : '[data-testid="replace-input"]';
      await page.locator(input).setInputFiles(kind.files[i % 2].path);
      await page.waitForFunction((n) => window.benchInstalls.length >= n, from + i + 1, {
        timeout: 300_000,
      });
      // The gray image follows the image shown; the next install waits for it.
      await page.waitForFunction(
        (after) =>
          window.benchProbes.measures.some((m) => m.name === "quorvel:gray" && m.start >= after),
        since,
        { timeout: 300_000 },
      );
      installRuns.push(await probesSince(page, since));
    }
    const shown = await page.evaluate(
      (n) => window.benchInstalls.slice(n).map((r) => r.shown),
      from,
    );
    show(`install (${kind.label}), file chosen -> image shown`, shown);
    show(
      `install (${kind.label}), decode until it shows (quorvel:install)`,
      installRuns.flatMap((e) => measured(e, "quorvel:install")),
    );
    show(
      `install (${kind.label}), then gray image, polarity (quorvel:gray)`,
      installRuns.flatMap((e) => measured(e, "quorvel:gray")),
    );
    show(
      `install (${kind.label}), longest main-thread task (target <= 50)`,
      installRuns.map(longestTask),
    );
  }
  console.log("    target: median <= 350 ms until the image shows");
  const file = (i) => kinds[1].files[i % 2].path;

  // 96 ROIs from the stored template, then polarity flips: each one re-quantifies once.
  await page.locator(".template-row button").first().click();
  await page.locator(".template-apply").filter({ hasText: "bench" }).click();
  await page.waitForSelector(".workspace-roi-count");
  for (const method of ["annular", "rolling-ball"]) {
    if (method === "rolling-ball") {
      await page.locator(".advanced-toggle").click();
      await page.getByRole("button", { name: "Rolling Ball", exact: true }).click();
    }
    await measuredNow(page);
    const polarity = page.locator(".roi-toolbar button[title]").filter({ hasText: "⇄" });
    const runs = [];
    for (let i = 0; i < QUANTIFY_RUNS[method]; i++) {
      const since = await pageNow(page);
      await polarity.click();
      await page.waitForTimeout(20);
      await measuredNow(page);
      runs.push(await probesSince(page, since));
    }
    show(
      `quantify 96 ROIs after a change (${method})`,
      runs.flatMap((e) => measured(e, "quorvel:quantify")),
    );
    show(`    longest main-thread task meanwhile (target <= 50)`, runs.map(longestTask));
  }

  // Image replacements with the rolling ball on: the engine memory after each install.
  const memory = [];
  for (let i = 0; i < REPLACEMENTS; i++) {
    const before = await installs();
    await page.locator('[data-testid="replace-input"]').setInputFiles(file(i + 1));
    await page.waitForFunction((n) => window.benchInstalls.length > n, before, {
      timeout: 300_000,
    });
    await page.locator(".template-row button").first().click();
    await page.locator(".template-apply").filter({ hasText: "bench" }).click();
    await measuredNow(page);
    memory.push(engineMemoryMiB(await probesSince(page, 0)));
  }
  console.log(
    `engine memory over ${REPLACEMENTS} image replacements (each measured with the rolling ball): ` +
      `${memory[1].toFixed(1)} MiB after the 2nd, ${memory.at(-1).toFixed(1)} MiB after the last ` +
      `(${memory[1] === memory.at(-1) ? "flat" : "GREW"})`,
  );
} finally {
  await browser.close();
  await server.close();
  rmSync(folder, { recursive: true, force: true });
}

/** Waits until the rows shown belong to the current inputs. */
async function measuredNow(page) {
  await page.waitForFunction(
    () => document.querySelector(".results-area")?.getAttribute("aria-busy") !== "true",
    null,
    { timeout: 300_000 },
  );
}
