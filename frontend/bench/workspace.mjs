// The workspace's heavy steps in Chromium over the built interface (dist/): installing a
// 4096 × 4096 PNG (decode, RGBA read, gray image, polarity) and one quantification of 96 ROIs
// after a change, with each background method. The interface reports both as user-timing
// measures ("quorvel:install", "quorvel:quantify"), which are observed here.
// Run: node bench/workspace.mjs (after `npx vite build`).
import { deflateSync } from "node:zlib";
import { launchBrowser, serveDist } from "../e2e/browser.mjs";

const SIDE = 4096;
const INSTALL_RUNS = 5;
const QUANTIFY_RUNS = { annular: 20, "rolling-ball": 6 };


// ---- a 4096 × 4096 PNG of 8 × 12 dark dots with a little texture ----------------------------
function crc32(bytes) {
  let c = ~0;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return ~c >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
const pitch = { x: SIDE / 13, y: SIDE / 9 };
const dots = [];
for (let r = 1; r <= 8; r++) for (let c = 1; c <= 12; c++) dots.push({ cx: c * pitch.x, cy: r * pitch.y });
function dotBlotPng() {
  const raw = Buffer.alloc(SIDE * (1 + SIDE));
  for (let y = 0; y < SIDE; y++) {
    const row = y * (1 + SIDE);
    for (let x = 0; x < SIDE; x++) {
      const dx = x - Math.round(x / pitch.x) * pitch.x;
      const dy = y - Math.round(y / pitch.y) * pitch.y;
      const inside = dx * dx + dy * dy <= 50 * 50;
      raw[row + 1 + x] = (inside ? 60 : 220) + ((x * 7 + y * 13) % 9);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(SIDE, 0);
  ihdr.writeUInt32BE(SIDE, 4);
  ihdr[8] = 8;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0)),
  ]);
}

// ---- serve dist and drive Chromium ----------------------------------------------------------
const server = await serveDist();
const { url } = server;

const browser = await launchBrowser({ viewport: { width: 1440, height: 960 } });
const { context } = browser;

try {
  const page = context.pages()[0] ?? (await context.newPage());
  const template = { name: "bench", rois: dots.map((d, i) => ({ id: i + 1, ...d, radius: 60, type: "sample" })), defaultRadius: 60, createdAt: 0 };
  await page.addInitScript((stored) => {
    Object.defineProperty(window, "webkit", {
      value: { messageHandlers: { quorvel: { postMessage: (m) => Promise.resolve(m.op === "probe" ? { name: "Quorvel", version: "bench", platform: "linux" } : null) } } },
    });
    localStorage.setItem("tarnwick_roi_templates", stored);
    window.benchMeasures = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchMeasures.push({ name: entry.name, duration: entry.duration });
    }).observe({ entryTypes: ["measure"] });
  }, JSON.stringify([template]));
  await page.goto(url);

  const taken = async (name) => page.evaluate((n) => window.benchMeasures.filter((m) => m.name === n).map((m) => m.duration), name);
  const clear = () => page.evaluate(() => { window.benchMeasures.length = 0; });
  const summary = (label, values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    console.log(`${label.padEnd(52)} median ${median.toFixed(1).padStart(8)} ms   min ${sorted[0].toFixed(1).padStart(8)} ms   (${values.length} runs)`);
  };

  const png = { name: "bench.png", mimeType: "image/png", buffer: dotBlotPng() };
  console.log(`workspace benchmarks (Chromium), ${SIDE} x ${SIDE} PNG of ${(png.buffer.length / 1e6).toFixed(2)} MB, 96 ROIs of radius 60`);

  await page.locator('[data-testid="upload-input"]').setInputFiles(png);
  await page.waitForSelector(`.workspace-columns[data-image-size="${SIDE}x${SIDE}"]`);
  for (let i = 1; i < INSTALL_RUNS; i++) {
    await page.locator('[data-testid="replace-input"]').setInputFiles(png);
    await page.waitForFunction((n) => window.benchMeasures.filter((m) => m.name === "quorvel:install").length >= n, i + 1);
  }
  summary("install (decode, RGBA read, gray image, polarity)", await taken("quorvel:install"));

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
    summary(`quantify 96 ROIs after a change (${method})`, await taken("quorvel:quantify"));
  }
} finally {
  await browser.close();
  await server.close();
}
