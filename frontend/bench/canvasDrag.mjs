// A scripted drag of one ROI across a 4096 × 4096 image carrying 96 ROIs, in Chromium over the
// built interface (dist/). Every displayed step moves the ROI, redraws the image layer and
// re-quantifies all 96 ROIs. Prints, for the annular and the rolling-ball background, the median
// and 95th percentile of the work per displayed step (the frame callback that applies the
// step, rendering and quantification included) and of the interval between displayed steps.
import { addInstantHost, launchBrowser, serveDist } from "../e2e/browser.mjs";
import { storedRoiTemplate } from "./roiTemplate.mjs";
import { summary } from "./statistics.mjs";

const SIDE = 4096;
// The rolling-ball background of the whole image is computed afresh for every step, which takes
// far longer than a frame, so its drag has fewer moves.
const STEPS = { annular: 120, "rolling-ball": 12 };

const server = await serveDist();
const { url } = server;

// 96 ROIs on an 8 × 12 grid over the image, stored as a template so one press applies them.
const centres = [];
for (let row = 0; row < 8; row++) {
  for (let col = 0; col < 12; col++) centres.push({ cx: 300 + col * 320, cy: 400 + row * 450 });
}

const browser = await launchBrowser({ viewport: { width: 1440, height: 1400 } });
const { page } = browser;

try {
  await addInstantHost(page);
  await page.addInitScript(([templateKey, templates]) => {
    localStorage.setItem(templateKey, templates);
    localStorage.setItem("quorvel-theme", "light");
    // Every frame callback is timed; the drag's steps are the callbacks that do work.
    const frames = [];
    window.benchFrames = frames;
    const original = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => original((time) => {
      const start = performance.now();
      callback(time);
      frames.push({ time, work: performance.now() - start });
    });
  }, storedRoiTemplate(centres));
  await page.goto(url);
  await page.getByRole("button", { name: "English" }).click();

  // A 4096 × 4096 image with a gradient and dark dots under the ROIs, made in the page.
  await page.evaluate(async ({ side, dots }) => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = side;
    const ctx = canvas.getContext("2d");
    const gradient = ctx.createLinearGradient(0, 0, side, side);
    gradient.addColorStop(0, "#e8e8e8");
    gradient.addColorStop(1, "#c8c8c8");
    ctx.fillStyle = gradient;
    ctx.fillRect(0, 0, side, side);
    ctx.fillStyle = "#404040";
    for (const dot of dots) {
      ctx.beginPath();
      ctx.arc(dot.cx, dot.cy, 50, 0, 2 * Math.PI);
      ctx.fill();
    }
    const blob = await new Promise((done) => canvas.toBlob(done, "image/png"));
    const input = document.querySelector('[data-testid="upload-input"]');
    const files = new DataTransfer();
    files.items.add(new File([blob], "bench.png", { type: "image/png" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }, { side: SIDE, dots: centres });
  const layer = page.getByRole("img", { name: "Dot blot image and ROI editing canvas" });
  await layer.waitFor({ timeout: 120_000 });
  await page.getByRole("button", { name: /Templates/ }).click();
  await page.locator(".template-apply").click();
  await page.waitForSelector(".workspace-roi-count");

  console.log(`canvas drag benchmark (Chromium), ${SIDE} x ${SIDE} image, 96 ROIs`);
  console.log(`${"background".padEnd(14)}${"work/step median".padStart(18)}${"p95".padStart(10)}${"interval median".padStart(17)}${"p95".padStart(10)}${"steps".padStart(7)}`);
  for (const method of ["annular", "rolling-ball"]) {
    if (method === "rolling-ball") {
      await page.getByRole("button", { name: /Advanced Settings/ }).click();
      await page.getByRole("button", { name: "Rolling Ball", exact: true }).click();
    }
    const figures = await drag(page, layer, STEPS[method]);
    console.log(
      `${method.padEnd(14)}${ms(figures.work.median).padStart(18)}${ms(figures.work.p95).padStart(10)}` +
      `${ms(figures.interval.median).padStart(17)}${ms(figures.interval.p95).padStart(10)}${String(figures.steps).padStart(7)}`,
    );
  }
  console.log("one display frame at 60 Hz: 16.7 ms");
} finally {
  await browser.close();
  await server.close();
}

/** Drags ROI 1 (at image point 300, 400) to the right across the image and back. */
async function drag(page, layer, steps) {
  const box = await layer.boundingBox();
  const scale = box.width / SIDE;
  const start = { x: box.x + 300 * scale, y: box.y + 400 * scale };
  const span = 3400 * scale;
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.evaluate(() => (window.benchFrames.length = 0));
  for (let i = 1; i <= steps; i++) {
    const along = (i <= steps / 2 ? i : steps - i) / (steps / 2);
    await page.mouse.move(start.x + span * along, start.y + 40 * scale * Math.sin(i / 5));
  }
  const frames = await page.evaluate(() => window.benchFrames.filter((frame) => frame.work > 0.05));
  await page.mouse.up();
  const intervals = frames.slice(1).map((frame, i) => frame.time - frames[i].time);
  return { steps: frames.length, work: summary(frames.map((frame) => frame.work)), interval: summary(intervals) };
}

function ms(value) {
  return `${value.toFixed(1)} ms`;
}
