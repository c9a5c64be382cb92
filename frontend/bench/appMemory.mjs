// The memory of the whole app as a user works with it: every process (PSS summed over the process
// tree, and RSS beside it) at rest, after opening a 4096 × 4096 8-bit plate, after Find Array,
// with the rolling ball on, and after opening two more such plates; in WebKitGTK and in Chromium.
//
// WebKitGTK is the real desktop window (build/host/quorvel, or $QUORVEL_HOST) under an Xvfb of
// its own, driven by WebKitWebDriver through the window's --automation mode. Chromium is Debian's,
// headless through playwright-core, over the built interface (dist/, or $QUORVEL_DIST) with a host
// bridge that answers at once, as the other interface benchmarks run it.
//
// Each figure is the median of three samples a second apart, taken once the step has settled.
// Prints figures and the targets beside them: one image after Find Array at most 700 MiB, two
// more images at most 64 MiB more than before them (PSS of all processes). Asserts nothing.
// Run: node bench/appMemory.mjs (after `make host dist`).
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";
import { addInstantHost, launchChromium, serveDist } from "../e2e/browser.mjs";
import { commandName, processTree, startTime, treeMemoryMiB } from "./processMemory.mjs";
import { median } from "./statistics.mjs";

const typescript = async (path) =>
  (await runnerImport(fileURLToPath(new URL(path, import.meta.url)))).module;
const { WebPage } = await typescript("../e2e-web/webPage.ts");
const { WebDriverSession, driverReady } = await typescript("../e2e-web/webdriverClient.ts");
const { startXvfb } = await typescript("../e2e-web/xvfb.ts");
const { countOf, inEnglish, measured, pressButton, resultColumn } = await typescript(
  "../e2e-web/pageActions.ts",
);
const imageFiles = await typescript("../e2e/workspaceImageFiles.ts");

const HOST =
  process.env.QUORVEL_HOST ?? fileURLToPath(new URL("../../build/host/quorvel", import.meta.url));
const VIEWPORT = { width: 1440, height: 960 };
const SIDE = 4096;
const ROWS = 8;
const COLUMNS = 12;
/** Time for a step's work that shows nowhere (the worker's gray image, freed memory) to end. */
const SETTLE_MS = 5000;
const SAMPLES = 3;
/** One engine's whole run; past it the engine is stopped and its figures are missing. */
const ENGINE_DEADLINE_MS = 8 * 60_000;
/** The chooser of the empty workspace, and the one behind "Replace Image" once an image shows. */
const UPLOAD = '[data-testid="upload-input"]';
const REPLACE = '[data-testid="replace-input"]';

const TARGET_ONE_IMAGE_MIB = 700;
const TARGET_MORE_IMAGES_MIB = 64;

// ---- the plates: 8 × 12 dark dots on a background that darkens from left to right, with sensor
// noise that makes the PNG about as large as a real scan's: 9.7 MB, under the 10 MiB the window
// takes. Each seed its own file, so that the history holds three entries. ----------------------
function plate(seed) {
  let state = seed;
  const pitch = { x: SIDE / (COLUMNS + 1), y: SIDE / (ROWS + 1) };
  return imageFiles.grayPng(SIDE, SIDE, (x, y) => {
    // xorshift32, asked in raster order.
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    const noise = (state >>> 0) & 7;
    const dx = x - Math.round(x / pitch.x) * pitch.x;
    const dy = y - Math.round(y / pitch.y) * pitch.y;
    const inDot =
      dx * dx + dy * dy <= 60 * 60 &&
      Math.round(x / pitch.x) >= 1 &&
      Math.round(x / pitch.x) <= COLUMNS &&
      Math.round(y / pitch.y) >= 1 &&
      Math.round(y / pitch.y) <= ROWS;
    const background = 225 - Math.round((40 * x) / SIDE);
    return (inDot ? 70 : background) + noise;
  });
}

// ---- the steps, the same in both engines -----------------------------------------------------
async function openPlate(page, path, count) {
  await page.setFiles(count === 1 ? UPLOAD : REPLACE, [path]);
  await page.waitUntil(
    `history entry ${count}`,
    ([wanted, size]) =>
      document.querySelectorAll(".history-tile").length === wanted &&
      document.querySelector(`.workspace-columns[data-image-size="${size}"]`) !== null,
    [count, `${SIDE}x${SIDE}`],
    120_000,
  );
}

/** Waits until no measurement is pending: a new image starts with no ROIs, so none may follow. */
const settled = (page) =>
  page.waitUntil(
    "no measurement pending",
    () => document.querySelector('.results-area[aria-busy="true"]') === null,
    undefined,
    120_000,
  );

const STEPS = [
  { label: "idle (workbench shown)", run: async () => {} },
  { label: "a 4096² plate opened", run: (page, plates) => openPlate(page, plates[0], 1) },
  {
    label: "after Find Array (96 ROIs)",
    target: TARGET_ONE_IMAGE_MIB,
    run: async (page) => {
      await pressButton(page, "Find Array");
      await countOf(page, ".result-row", ROWS * COLUMNS);
      await measured(page);
    },
  },
  {
    label: "rolling ball on",
    target: TARGET_ONE_IMAGE_MIB,
    run: async (page) => {
      const annular = await resultColumn(page, 3);
      await pressButton(page, { contains: "Advanced Settings" });
      await pressButton(page, "Rolling Ball");
      await page.waitUntil(
        "the rolling ball's signals",
        (before) =>
          document.querySelector('.results-area[aria-busy="true"]') === null &&
          [...document.querySelectorAll(".result-row td:nth-child(3)")].some(
            (cell, i) => cell.textContent !== before[i],
          ),
        annular,
        180_000,
      );
    },
  },
  {
    label: "two more plates opened",
    increaseTarget: TARGET_MORE_IMAGES_MIB,
    run: async (page, plates) => {
      await openPlate(page, plates[1], 2);
      await settled(page);
      await openPlate(page, plates[2], 3);
      await settled(page);
    },
  },
];

/** A row of the table where the page's garbage was collected after the last step. */
const GARBAGE_COLLECTED = {
  label: "… its garbage collected",
  increaseTarget: TARGET_MORE_IMAGES_MIB,
  /** Its increase is over the step before the last, as the last step's is. */
  base: STEPS.length - 2,
};

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

/**
 * Runs the steps in `page`, sampling the memory of the processes `pids()` names after each into
 * `figures`, which keeps those of the steps done when a later one fails.
 */
async function runSteps(page, plates, pids, figures, collectGarbage) {
  const sample = async (label) => {
    const samples = [];
    for (let i = 0; i < SAMPLES; i++) {
      if (i > 0) await pause(1000);
      samples.push(treeMemoryMiB(pids()));
    }
    const figure = {
      pss: median(samples.map((s) => s.pss)),
      rss: median(samples.map((s) => s.rss)),
      processes: samples.at(-1).processes,
    };
    console.log(
      `  ${label.padEnd(30)} PSS ${figure.pss.toFixed(0).padStart(6)} MiB   RSS ${figure.rss.toFixed(0).padStart(6)} MiB   (${figure.processes} processes)`,
    );
    return figure;
  };
  for (const step of STEPS) {
    await step.run(page, plates);
    await pause(SETTLE_MS);
    figures.push(await sample(step.label));
  }
  // Where the driver can collect the page's garbage, the last figure again without it: what the
  // images opened before still hold, and what only waits for a collection.
  if (collectGarbage) {
    await collectGarbage();
    await pause(SETTLE_MS);
    figures.push(await sample(GARBAGE_COLLECTED.label));
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/** The processes of a run, each by its pid and start time, to be ended if they outlive it. */
class ProcessesSeen {
  #started = new Map();

  add(pids) {
    for (const pid of pids) if (!this.#started.has(pid)) this.#started.set(pid, startTime(pid));
  }

  /** Ends those still running; a pid now naming another process is left alone. */
  killLeft() {
    for (const [pid, started] of this.#started) {
      if (started === null || startTime(pid) !== started) continue;
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // Ended meanwhile.
      }
    }
  }
}

// ---- WebKitGTK: the desktop window --------------------------------------------------------------
async function measureWindow(plates, figures, onStop) {
  if (!existsSync(HOST)) throw new Error(`${HOST} is not built: run make host`);
  const xvfb = await startXvfb();
  // The window keeps its settings and caches in a home of its own.
  const home = mkdtempSync(join(tmpdir(), "quorvel-memory-"));
  for (const folder of ["config", "data", "cache", "Downloads"]) mkdirSync(join(home, folder));
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    stdio: "ignore",
    env: {
      ...process.env,
      DISPLAY: xvfb.display,
      GDK_BACKEND: "x11",
      HOME: home,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
    },
  });
  const base = `http://127.0.0.1:${port}`;
  let session = null;
  const seen = new ProcessesSeen();
  const windowTree = () => {
    const below = processTree(driver.pid).filter((pid) => pid !== driver.pid);
    const window = below.find((pid) => commandName(pid) === "quorvel");
    const tree = window === undefined ? [] : processTree(window);
    seen.add(tree);
    return tree;
  };
  const stop = () => {
    driver.kill();
    seen.killLeft();
    xvfb.stop();
    rmSync(home, { recursive: true, force: true });
  };
  onStop(stop);
  try {
    const deadline = Date.now() + 30_000;
    while (!(await driverReady(base))) {
      if (Date.now() > deadline || driver.exitCode !== null)
        throw new Error("WebKitWebDriver did not start");
      await pause(100);
    }
    session = await WebDriverSession.start(base, {
      "webkitgtk:browserOptions": { binary: HOST, args: ["--automation"] },
    });
    await session.call("POST", "/timeouts", { script: 180_000 });
    await session.call("POST", "/window/rect", VIEWPORT).catch(() => {});
    const page = new WebPage("webkit", {
      goto: async () => {},
      reload: async () => void (await session.call("POST", "/refresh")),
      evaluate: (fn, arg) => session.run(fn.toString(), arg),
      click: async (selector) =>
        void (await session.call("POST", `/element/${await session.find(selector)}/click`)),
      setFiles: async (selector, paths) =>
        void (await session.call("POST", `/element/${await session.find(selector)}/value`, {
          text: paths.join("\n"),
        })),
      requestedUrls: () => null,
      pageErrors: () => null,
      close: async () => {},
    });
    await page.waitFor(".workbench");
    await inEnglish(page);
    await runSteps(page, plates, windowTree, figures);
  } finally {
    windowTree();
    if (session) await session.end().catch(() => {});
    await pause(500);
    stop();
  }
}

// ---- Chromium: the interface in Debian's Chromium ------------------------------------------------
async function measureChromium(plates, figures, onStop) {
  const server = await serveDist();
  const before = new Set(processTree(process.pid));
  const browser = await launchChromium();
  // The browser is this process's child; everything below this process started since is its.
  const browserTree = () => processTree(process.pid).filter((pid) => !before.has(pid));
  const seen = new ProcessesSeen();
  seen.add(browserTree());
  onStop(() => seen.killLeft());
  try {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await addInstantHost(tab);
    const page = new WebPage("chromium", {
      goto: async (url) => void (await tab.goto(url)),
      reload: async () => void (await tab.reload()),
      evaluate: (fn, arg) => tab.evaluate(fn, arg),
      click: (selector) => tab.locator(selector).first().click(),
      setFiles: (selector, paths) => tab.locator(selector).first().setInputFiles(paths),
      requestedUrls: () => null,
      pageErrors: () => null,
      close: () => context.close(),
    });
    await page.goto(server.url);
    await page.waitFor(".workbench");
    await inEnglish(page);
    await runSteps(
      page,
      plates,
      () => {
        const tree = browserTree();
        seen.add(tree);
        return tree;
      },
      figures,
      () => cdp.send("HeapProfiler.collectGarbage"),
    );
  } finally {
    await browser.close().catch(() => {});
    seen.killLeft();
    await server.close();
  }
}

// ---- the run and its table -----------------------------------------------------------------------
/**
 * Runs `measure(figures, onStop)` for at most ENGINE_DEADLINE_MS. Past it, what the run gave to
 * `onStop` is called: a driver that no longer answers would otherwise leave its browser running.
 */
function withDeadline(measure, figures, what) {
  const stops = [];
  let timer;
  return Promise.race([
    measure(figures, (stop) => stops.push(stop)),
    new Promise((_, reject) => {
      timer = setTimeout(() => {
        for (const stop of stops) stop();
        reject(new Error(`${what} took over ${ENGINE_DEADLINE_MS / 60_000} min`));
      }, ENGINE_DEADLINE_MS);
    }),
  ]).finally(() => clearTimeout(timer));
}

/** The table's columns: what is compared with the target is the PSS, or its increase. */
const HEADER = ["engine", "step", "PSS MiB", "RSS MiB", "compared", "target", "ratio"];
const WIDTHS = [20, 30, 8, 8, 9, 8, 6];
const tableLine = (cells) =>
  cells.map((cell, i) => (i < 2 ? cell.padEnd(WIDTHS[i]) : cell.padStart(WIDTHS[i]))).join(" ");

function tableRows(name, figures) {
  const steps = figures.length > STEPS.length ? [...STEPS, GARBAGE_COLLECTED] : STEPS;
  return steps.map((step, i) => {
    const figure = figures[i];
    if (!figure) return tableLine([name, step.label, "not measured"]);
    const cells = [name, step.label, figure.pss.toFixed(0), figure.rss.toFixed(0)];
    if (step.target !== undefined) {
      cells.push(figure.pss.toFixed(0), `≤ ${step.target}`, (figure.pss / step.target).toFixed(2));
    } else if (step.increaseTarget !== undefined && figures[step.base ?? i - 1]) {
      const increase = figure.pss - figures[step.base ?? i - 1].pss;
      cells.push(
        `+${increase.toFixed(0)}`,
        `≤ +${step.increaseTarget}`,
        (increase / step.increaseTarget).toFixed(2),
      );
    }
    return tableLine(cells);
  });
}

const folder = mkdtempSync(join(tmpdir(), "quorvel-plates-"));
try {
  const plates = [2463534242, 88675123, 521288629].map((seed, i) => {
    const path = join(folder, `plate-${i + 1}.png`);
    writeFileSync(path, plate(seed));
    return path;
  });
  const megabytes = (statSync(plates[0]).size / 1e6).toFixed(1);
  console.log(
    `plates: ${SIDE}×${SIDE} gray 8-bit PNGs of ${ROWS}×${COLUMNS} dots on a gradient, ${megabytes} MB each`,
  );

  const results = [];
  for (const [name, measure] of [
    ["WebKitGTK (window)", measureWindow],
    ["Chromium (dist)", measureChromium],
  ]) {
    console.log(`${name}:`);
    const figures = [];
    results.push([name, figures]);
    try {
      await withDeadline((into, onStop) => measure(plates, into, onStop), figures, name);
    } catch (error) {
      console.log(`  failed: ${error instanceof Error ? error.message : error}`);
    }
  }

  console.log(`\n${tableLine(HEADER)}`);
  for (const [name, figures] of results)
    for (const row of tableRows(name, figures)) console.log(row);
  // Why two runs' PSS may differ more than their RSS.
  console.log(
    "\nPSS divides each shared page among every process that maps it, other browsers running on the machine included, so it drifts with them; RSS counts a shared page in every process, and is the steadier figure for comparing runs.",
  );
  if (results.some(([, figures]) => figures.length < STEPS.length)) process.exitCode = 1;
} finally {
  rmSync(folder, { recursive: true, force: true });
}
// A run stopped at its deadline may still hold a request to its driver open.
process.exit();
