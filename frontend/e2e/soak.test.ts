// A soak test in Chromium: a seeded random walk of user actions over the real interface (open,
// detect, find array, add, drag, delete, undo, redo, grid, templates, crop, rotate, settings,
// language, theme), with the workspace's invariants checked after every step.
//
// SOAK_STEPS sets the length (a few hundred by default), SOAK_SEED the seed ("random" draws one).
// A failure names its seed and step, and SOAK_SEED with SOAK_STEPS replays the walk up to it.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, test } from "vitest";
import { LANGUAGES, workspaceTexts } from "../texts";
import {
  detectionFailedMessage,
  engineNotReadyMessage,
} from "../workspace/detection/detectionMessages";
import { openCanvasPage, type ImageFile } from "./canvasPage";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { ACTION_WEIGHTS, ACTIONS, type ActionKind, type SoakContext } from "./soakActions";
import {
  canvasPointer,
  countEngineBlocks,
  engineBlocks,
  engineMemory,
  observeEngineMemory,
  readWorkspace,
  type EngineBlocks,
  type WorkspaceSnapshot,
} from "./soakPage";
import { mulberry32 } from "../test/soakRandom";

const DEFAULT_STEPS = 250;
const DEFAULT_SEED = 20261216;
const UNDO_LIMIT = 30;
/** A long walk says how far it has come every this many steps. */
const PROGRESS_EVERY = 250;

const steps = Number(process.env.SOAK_STEPS ?? DEFAULT_STEPS);
const seedSetting = process.env.SOAK_SEED ?? String(DEFAULT_SEED);
const seed =
  seedSetting === "random" ? Math.floor(Math.random() * 2 ** 32) : Number(seedSetting) >>> 0;

const TESTDATA = new URL("../../testdata/", import.meta.url);
const FILES: ImageFile[] = [
  "synthetic-dotblot-dark-8x12-dilution-rot3-gradient.png",
  "synthetic-chemilum-light-on-dark-3x4-8bit-export.png",
  "dotblot-asyn-bencom-striatum-dark-3rows-tilt3deg-gray-membrane.jpg",
  "dotblot-asyn-striatum-dark-3rows-saturated.jpg",
  "dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg",
  "dotblot-asyn-substantianigra-dark-3rows-membrane-edge-saturated.jpg",
].map((name) => ({
  name,
  mimeType: name.endsWith(".png") ? "image/png" : "image/jpeg",
  buffer: readFileSync(new URL(name, TESTDATA)),
}));

/** Modal messages that mean an engine call failed rather than found nothing. */
const FAILURE_MESSAGES = new Set(
  LANGUAGES.flatMap((language) => [
    detectionFailedMessage(language),
    workspaceTexts[language].findArrayFailed,
    engineNotReadyMessage(language, "error", "local_asset_error"),
    engineNotReadyMessage(language, "error", null),
  ]),
);

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterAll(() => suite?.close());

/** What went wrong in the page since the last step: errors in the console, failure messages. */
interface PageTrouble {
  consoleErrors: string[];
  failureMessages: string[];
  messages: number;
}

function watchPage(page: Page, trouble: PageTrouble) {
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    // The test server has no icon; the browser asks for one on its own.
    const { url } = message.location();
    if (url.endsWith("/favicon.ico")) return;
    trouble.consoleErrors.push(`${message.text()}${url ? ` (${url})` : ""}`);
  });
  page.on("dialog", (dialog) => {
    trouble.messages += 1;
    if (FAILURE_MESSAGES.has(dialog.message())) trouble.failureMessages.push(dialog.message());
    void dialog.accept();
  });
}

const rowName = (roi: { type: string; id: number }) =>
  `${roi.type === "standard" ? "Standard" : "Sample"} ROI ${roi.id}`;

/**
 * Waits until no detection, array search, rotation or measurement is under way and the result
 * rows name exactly the ROIs of the list; answers the settled workspace.
 */
async function settle(page: Page): Promise<WorkspaceSnapshot> {
  await page.waitForFunction(
    () =>
      document.querySelector(".roi-tool.is-busy") === null &&
      document.querySelector(".rotation-controls input:disabled") === null &&
      document.querySelector('.results-area[aria-busy="true"]') === null,
    undefined,
    { timeout: 60_000 },
  );
  let state: WorkspaceSnapshot | null = null;
  let rows: string[] = [];
  const expected = () => (state?.rois.map(rowName) ?? []).sort().join("|");
  try {
    await expect
      .poll(
        async () => {
          state = await readWorkspace(page);
          rows = await page
            .locator(".results-area:not([aria-busy='true']) .result-row")
            .evaluateAll((found) => found.map((row) => row.getAttribute("aria-label")!));
          return rows.sort().join("|") === expected();
        },
        { timeout: 30_000, interval: 50 },
      )
      .toBe(true);
  } catch {
    throw new Error(`result rows [${rows.join(", ")}] do not match the ROIs [${expected()}]`);
  }
  return state!;
}

/** The workspace invariants; throws with what broke. */
async function checkInvariants(page: Page, state: WorkspaceSnapshot, trouble: PageTrouble) {
  if (suite.pageErrors.length > 0)
    throw new Error(`page error: ${suite.pageErrors.map((error) => error.stack).join("\n")}`);
  if (trouble.consoleErrors.length > 0)
    throw new Error(`console error: ${trouble.consoleErrors.join("\n")}`);
  if (trouble.failureMessages.length > 0)
    throw new Error(`failure message: ${trouble.failureMessages.join("\n")}`);
  if ((await page.locator(".notice-card--error").count()) > 0)
    throw new Error("the error screen is showing");
  const ids = state.rois.map((roi) => roi.id);
  if (new Set(ids).size !== ids.length) throw new Error(`ROI ids repeat: [${ids}]`);
  if (ids.some((id) => !Number.isInteger(id) || id < 1)) throw new Error(`bad ROI id in [${ids}]`);
  if (state.undoDepth > UNDO_LIMIT) throw new Error(`undo depth ${state.undoDepth}`);
  const countLine = page.locator(".workspace-roi-count");
  const shown =
    (await countLine.count()) === 0 ? 0 : Number.parseInt((await countLine.textContent())!);
  if (shown !== ids.length) throw new Error(`the count line shows ${shown} for ${ids.length} ROIs`);
}

/**
 * Held engine memory stays flat: the worker holds the workspace's gray image and one more
 * (1 byte a pixel each) and at most one rolling-ball surface (4 bytes a pixel), with room for a
 * surface being replaced; nothing else outlives a call.
 */
const MAX_HELD_BLOCKS = 4;
const MAX_HELD_BYTES_PER_PIXEL = 2 * 1 + 2 * 4;

function checkEngineBlocks(held: EngineBlocks, largestPixels: number) {
  if (held.blocks > MAX_HELD_BLOCKS)
    throw new Error(`the interface holds ${held.blocks} engine blocks (${held.bytes} bytes)`);
  if (held.bytes > MAX_HELD_BYTES_PER_PIXEL * largestPixels)
    throw new Error(
      `the interface holds ${held.bytes} bytes of engine memory for images of at most ${largestPixels} pixels`,
    );
}

const MIB = 1024 * 1024;
const mib = (bytes: number) => `${(bytes / MIB).toFixed(1)} MiB`;

test(
  `soak: ${steps} random user actions, seed ${seed}`,
  async () => {
    console.log(`soak: seed ${seed}, ${steps} steps`);
    const trouble: PageTrouble = { consoleErrors: [], failureMessages: [], messages: 0 };
    const opened = await openCanvasPage(suite, FILES[0]!, {
      viewport: { width: 1440, height: 1400 },
      beforeStart: async (page) => {
        await observeEngineMemory(page);
        await countEngineBlocks(page);
        watchPage(page, trouble);
      },
    });
    const { page } = opened;
    const random = mulberry32(seed);
    const read = async () => {
      const state = await readWorkspace(page);
      if (!state) throw new Error("the workspace state cannot be read");
      return state;
    };
    const context: SoakContext = {
      c: canvasPointer(page),
      page,
      random,
      files: FILES,
      read,
      imageChanged: (before) =>
        expect
          .poll(async () => (await read()).image, { timeout: 60_000, interval: 50 })
          .not.toBe(before),
    };
    const counts = Object.fromEntries(
      Object.keys(ACTION_WEIGHTS).map((kind) => [kind, 0]),
    ) as Record<ActionKind, number>;
    /** The engine memory's size and the blocks the interface holds in it, after each step. */
    const memory: number[] = [];
    const blocks: EngineBlocks[] = [];
    const log: string[] = [];
    const started = performance.now();
    const first = await settle(page);
    let state: WorkspaceSnapshot;
    let largestPixels = first.width * first.height;

    for (let step = 1; step <= steps; step++) {
      const kind = random.weighted(ACTION_WEIGHTS);
      let entry = `${step} ${kind}`;
      try {
        const detail = await ACTIONS[kind](context);
        entry += detail ? `: ${detail}` : "";
        state = await settle(page);
        await checkInvariants(page, state, trouble);
        largestPixels = Math.max(largestPixels, state.width * state.height);
        const held = await engineBlocks(page);
        if (!held) throw new Error("the engine worker does not count its blocks");
        checkEngineBlocks(held, largestPixels);
        blocks.push(held);
        memory.push((await engineMemory(page)).last);
      } catch (error) {
        const recent = [...log.slice(-8), `${entry} ← here`].join("\n    ");
        throw new Error(
          `soak walk broke at step ${step} of ${steps}, seed ${seed}, action ${kind}:\n` +
            `  ${(error as Error).message}\n  last actions:\n    ${recent}\n` +
            `  replay: SOAK_SEED=${seed} SOAK_STEPS=${step} make soak`,
          { cause: error },
        );
      }
      log.push(entry);
      counts[kind] += 1;
      if (step % PROGRESS_EVERY === 0)
        console.log(
          `soak: step ${step} of ${steps}, ${((performance.now() - started) / 1000).toFixed(0)} s, ` +
            `engine memory ${mib(memory.at(-1)!)}, held ${mib(blocks.at(-1)!.bytes)}`,
        );
    }

    const elapsed = (performance.now() - started) / 1000;
    const engine = await engineMemory(page);
    const heldBytes = blocks.map((held) => held.bytes);
    console.log(
      [
        `soak: ${steps} steps, seed ${seed}, ${elapsed.toFixed(1)} s, ` +
          `${((elapsed * 1000) / steps).toFixed(0)} ms a step`,
        `  actions: ${Object.entries(counts)
          .map(([kind, count]) => `${kind} ${count}`)
          .join(", ")}`,
        `  modal messages ${trouble.messages}, engine answers ${engine.answers}, ` +
          `largest image ${(largestPixels / 1e6).toFixed(2)} Mpx`,
        `  engine memory size: first ${mib(memory[0]!)}, last ${mib(memory.at(-1)!)}, ` +
          `max ${mib(engine.max)}`,
        `  engine memory held by the interface: first ${mib(heldBytes[0]!)}, ` +
          `last ${mib(heldBytes.at(-1)!)}, max ${mib(Math.max(...heldBytes))} ` +
          `in at most ${Math.max(...blocks.map((held) => held.blocks))} blocks`,
      ].join("\n"),
    );
  },
  Math.max(120_000, steps * 5_000),
);
