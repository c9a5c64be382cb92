// The workspace's heavy steps in Chromium over the built interface (dist/): installing a
// 4096 × 4096 PNG (decode, RGBA read, gray image, polarity) and one quantification of 96 ROIs
// after a change, with each background method. The interface reports both as user-timing
// measures ("quorvel:install", "quorvel:quantify"), which are observed here.
// Run: node bench/workspace.mjs (after `npx vite build`).
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";
import { addInstantHost, launchBrowser, serveDist } from "../e2e/browser.mjs";
import { storedRoiTemplate } from "./roiTemplate.mjs";
import { summary } from "./statistics.mjs";

const SIDE = 4096;
const INSTALL_RUNS = 5;
const QUANTIFY_RUNS = { annular: 20, "rolling-ball": 6 };

// ---- a 4096 × 4096 PNG of 8 × 12 dark dots with a little texture ----------------------------
const { module: imageFiles } = await runnerImport(fileURLToPath(new URL("../e2e/workspaceImageFiles.ts", import.meta.url)));
const pitch = { x: SIDE / 13, y: SIDE / 9 };
const dots = [];
for (let r = 1; r <= 8; r++) for (let c = 1; c <= 12; c++) dots.push({ cx: c * pitch.x, cy: r * pitch.y });
function dotBlotPng() {
  return imageFiles.grayPng(SIDE, SIDE, (x, y) => {
    const dx = x - Math.round(x / pitch.x) * pitch.x;
    const dy = y - Math.round(y / pitch.y) * pitch.y;
    return (dx * dx + dy * dy <= 50 * 50 ? 60 : 220) + ((x * 7 + y * 13) % 9);
  });
}

// ---- serve dist and drive Chromium ----------------------------------------------------------
const server = await serveDist();
const { url } = server;

const browser = await launchBrowser();
const { page } = browser;

try {
  await addInstantHost(page);
  await page.addInitScript(([templateKey, templates]) => {
    localStorage.setItem(templateKey, templates);
    window.benchMeasures = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchMeasures.push({ name: entry.name, duration: entry.duration });
    }).observe({ entryTypes: ["measure"] });
  }, storedRoiTemplate(dots));
  await page.goto(url);

  const taken = async (name) => page.evaluate((n) => window.benchMeasures.filter((m) => m.name === n).map((m) => m.duration), name);
  const clear = () => page.evaluate(() => { window.benchMeasures.length = 0; });
  const show = (label, values) => {
    const { median, min } = summary(values);
    console.log(`${label.padEnd(52)} median ${median.toFixed(1).padStart(8)} ms   min ${min.toFixed(1).padStart(8)} ms   (${values.length} runs)`);
  };

  const png = { name: "bench.png", mimeType: "image/png", buffer: dotBlotPng() };
  console.log(`workspace benchmarks (Chromium), ${SIDE} x ${SIDE} PNG of ${(png.buffer.length / 1e6).toFixed(2)} MB, 96 ROIs of radius 60`);

  await page.locator('[data-testid="upload-input"]').setInputFiles(png);
  await page.waitForSelector(`.workspace-columns[data-image-size="${SIDE}x${SIDE}"]`);
  for (let i = 1; i < INSTALL_RUNS; i++) {
    await page.locator('[data-testid="replace-input"]').setInputFiles(png);
    await page.waitForFunction((n) => window.benchMeasures.filter((m) => m.name === "quorvel:install").length >= n, i + 1);
  }
  show("install (decode, RGBA read, gray image, polarity)", await taken("quorvel:install"));

  // 96 ROIs from the stored template, then polarity flips: each one re-quantifies once.
  await page.locator(".template-row button").first().click();
  await page.locator(".template-apply").filter({ hasText: "bench" }).click();
  await page.waitForSelector(".workspace-roi-count");
  for (const method of ["annular", "rolling-ball"]) {
    if (method === "rolling-ball") {
      await page.locator(".advanced-toggle").click();
      await page.getByRole("button", { name: "Rolling Ball", exact: true }).click();
    }
    await clear();
    const polarity = page.locator('.roi-toolbar button[title]').filter({ hasText: "⇄" });
    for (let i = 0; i < QUANTIFY_RUNS[method]; i++) {
      await polarity.click();
      await page.waitForFunction((n) => window.benchMeasures.filter((m) => m.name === "quorvel:quantify").length >= n, i + 1);
    }
    show(`quantify 96 ROIs after a change (${method})`, await taken("quorvel:quantify"));
  }
} finally {
  await browser.close();
  await server.close();
}
