// The user actions of the soak walk, each driven through the real interface: clicks, keys,
// drags on the canvas and the file inputs. An action draws its choices from the walk's random
// source only, so that one seed replays the same walk, and answers a short description of what
// it did for the walk's log.
import type { Locator, Page } from "playwright-core";
import type { ImageFile } from "./canvasPage";
import type { Random } from "../test/soakRandom";
import {
  frameName,
  workspaceName,
  type CanvasPointer,
  type RoiSnapshot,
  type WorkspaceSnapshot,
} from "./soakPage";

export interface SoakContext {
  c: CanvasPointer;
  page: Page;
  random: Random;
  files: readonly ImageFile[];
  read(): Promise<WorkspaceSnapshot>;
  /** Waits until an image other than `before` is installed. */
  imageChanged(before: number): Promise<void>;
}

type Action = (context: SoakContext) => Promise<string>;

/** How often each kind of action is drawn, relative to the others. */
export const ACTION_WEIGHTS = {
  open: 5,
  history: 2,
  detect: 5,
  findArray: 3,
  add: 12,
  drag: 10,
  delete: 6,
  nudge: 3,
  undo: 9,
  redo: 5,
  undoAll: 1,
  reset: 1,
  grid: 4,
  templateSave: 3,
  templateApply: 3,
  crop: 3,
  rotate: 4,
  settings: 9,
  language: 2,
  theme: 2,
} as const;

export type ActionKind = keyof typeof ACTION_WEIGHTS;

const button = (page: Page, name: RegExp) => page.getByRole("button", { name });

const isPressed = async (locator: Locator) =>
  (await locator.getAttribute("aria-pressed")) === "true";

/** The pointer mode the next canvas press acts in; leaves crop mode first. */
async function setMode(page: Page, mode: "select" | "add" | "delete") {
  const cropBar = page.getByRole("group", { name: workspaceName("crop") });
  if ((await cropBar.count()) > 0)
    await cropBar.getByRole("button", { name: workspaceName("cropCancel") }).click();
  const add = button(page, workspaceName("addRoi"));
  const del = button(page, workspaceName("deleteRoi"));
  if (mode === "add" && !(await isPressed(add))) await add.click();
  if (mode === "delete" && !(await isPressed(del))) await del.click();
  if (mode === "select") {
    if (await isPressed(add)) await add.click();
    if (await isPressed(del)) await del.click();
  }
}

/** A point of the image away from its very edge, in whole image pixels. */
function imagePoint(random: Random, state: WorkspaceSnapshot, from = 0.04, to = 0.96) {
  return [
    Math.round(random.between(from, to) * state.width),
    Math.round(random.between(from, to) * state.height),
  ] as [number, number];
}

/** A random ROI whose centre lies on the image (a template's ROIs may lie beyond it). */
function roiOnImage(random: Random, state: WorkspaceSnapshot): RoiSnapshot | null {
  const inside = state.rois.filter(
    (roi) => roi.cx >= 1 && roi.cy >= 1 && roi.cx < state.width - 1 && roi.cy < state.height - 1,
  );
  return inside.length === 0 ? null : random.pick(inside);
}

const clamp = (value: number, high: number) => Math.min(Math.max(value, 1), high - 1);

/** Clicks a button that may be disabled; answers whether it was clicked. */
async function clickIfEnabled(locator: Locator): Promise<boolean> {
  if ((await locator.count()) === 0 || !(await locator.isEnabled())) return false;
  await locator.click();
  return true;
}

/** Sets a range input the way a user's drag does, to one of its steps. */
async function moveSlider(slider: Locator, random: Random): Promise<string> {
  const [min, max, step] = await slider.evaluate((input: HTMLInputElement) => [
    Number(input.min),
    Number(input.max),
    Number(input.step) || 1,
  ]);
  const value = min! + random.int(0, Math.round((max! - min!) / step!)) * step!;
  await slider.evaluate((input: HTMLInputElement, v) => {
    // React watches the input's own value setter; setting through the prototype's leaves its
    // record stale, so the input event below counts as a change.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(
      input,
      String(v),
    );
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, value);
  return String(Number(value.toFixed(4)));
}

const waitUntilIdle = (page: Page) =>
  page.waitForFunction(() => document.querySelector(".roi-tool.is-busy") === null, undefined, {
    timeout: 60_000,
  });

const open: Action = async ({ page, random, files, read, imageChanged }) => {
  const file = random.pick(files);
  const before = (await read()).image;
  const upload = page.locator('[data-testid="upload-input"]');
  const input = (await upload.count()) > 0 ? upload : page.locator('[data-testid="replace-input"]');
  await input.setInputFiles(file);
  await imageChanged(before);
  return file.name;
};

const history: Action = async ({ page, random, read, imageChanged }) => {
  const tiles = page.locator(".history-tile");
  const count = await tiles.count();
  if (count === 0) return "no history";
  const index = random.int(0, count - 1);
  const tile = tiles.nth(index);
  if (random.chance(0.25)) {
    // The × shows while the pointer is over the tile.
    await tile.hover();
    await tile.locator(".history-tile__remove").click();
    return `remove tile ${index}`;
  }
  const opener = tile.locator(".history-tile__open");
  if ((await opener.getAttribute("aria-current")) === "true") return `tile ${index} is current`;
  const before = (await read()).image;
  await opener.click();
  await imageChanged(before);
  return `reopen tile ${index}`;
};

const detect: Action = async ({ page }) => {
  await button(page, workspaceName("autoDetect")).click();
  await waitUntilIdle(page);
  return "";
};

const findArray: Action = async ({ page }) => {
  await button(page, workspaceName("findArray")).click();
  await waitUntilIdle(page);
  return "";
};

const add: Action = async ({ c, page, random, read }) => {
  const state = await read();
  await setMode(page, "add");
  const points = Array.from({ length: random.int(1, 3) }, () => imagePoint(random, state));
  for (const point of points) await c.press(...point);
  if (random.chance(0.5)) await setMode(page, "select");
  return points.map(([x, y]) => `(${x},${y})`).join(" ");
};

const drag: Action = async ({ c, page, random, read }) => {
  const state = await read();
  await setMode(page, "select");
  const roi = roiOnImage(random, state);
  const from: [number, number] = roi ? [roi.cx, roi.cy] : imagePoint(random, state);
  const to: [number, number] = [
    clamp(from[0] + random.int(-80, 80), state.width),
    clamp(from[1] + random.int(-80, 80), state.height),
  ];
  await c.drag(from, to, random.int(2, 10));
  return `${roi ? `ROI ${roi.id}` : "empty"} (${from.map(Math.round).join(",")}) → (${to.join(",")})`;
};

const remove: Action = async ({ c, page, random, read }) => {
  const state = await read();
  const roi = roiOnImage(random, state);
  if (!roi) return "no ROI on the image";
  if (random.chance(0.5)) {
    await setMode(page, "delete");
    await c.press(roi.cx, roi.cy);
    if (random.chance(0.5)) await setMode(page, "select");
    return `click ROI ${roi.id}`;
  }
  await setMode(page, "select");
  await c.press(roi.cx, roi.cy);
  const key = random.pick(["Delete", "Backspace"]);
  await page.keyboard.press(key);
  return `${key} on ROI ${roi.id}`;
};

const nudge: Action = async ({ c, page, random, read }) => {
  const state = await read();
  const roi = roiOnImage(random, state);
  await setMode(page, "select");
  // With no ROI selected the arrow keys move a found array, if there is one.
  if (roi) await c.press(roi.cx, roi.cy);
  else await c.canvas.focus();
  const keys = Array.from({ length: random.int(1, 4) }, () =>
    random.pick(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Shift+ArrowRight", "Escape"]),
  );
  for (const key of keys) await page.keyboard.press(key);
  return `${roi ? `ROI ${roi.id}` : "nothing selected"}: ${keys.join(" ")}`;
};

const undo: Action = async ({ page }) =>
  (await clickIfEnabled(button(page, workspaceName("undo")))) ? "" : "nothing to undo";

const redo: Action = async ({ page }) =>
  (await clickIfEnabled(button(page, workspaceName("redo")))) ? "" : "nothing to redo";

/** Undo until nothing is left, then redo as often: the same list comes back. */
const undoAll: Action = async ({ page, read }) => {
  const before = (await read()).rois.map((roi) => roi.id);
  const undoButton = button(page, workspaceName("undo"));
  const redoButton = button(page, workspaceName("redo"));
  let steps = 0;
  while (steps <= 31 && (await clickIfEnabled(undoButton))) steps += 1;
  if (steps > 30) throw new Error(`Undo went back ${steps} steps; at most 30 are kept`);
  for (let i = 0; i < steps; i++) await redoButton.click();
  const after = (await read()).rois.map((roi) => roi.id);
  if (after.join() !== before.join())
    throw new Error(`undo ×${steps} then redo ×${steps} gave ids [${after}] for [${before}]`);
  return `${steps} steps back and forth`;
};

const reset: Action = async ({ page }) => {
  await button(page, workspaceName("reset")).click();
  return "";
};

const grid: Action = async ({ c, page, random, read }) => {
  const state = await read();
  await setMode(page, "select");
  const toggle = button(page, workspaceName("grid"));
  if (!(await isPressed(toggle))) await toggle.click();
  const rows = random.int(1, 8);
  const cols = random.int(1, 12);
  await page.getByRole("spinbutton", { name: workspaceName("gridRows") }).fill(String(rows));
  await page.getByRole("spinbutton", { name: workspaceName("gridCols") }).fill(String(cols));
  await button(page, workspaceName("gridSetPoints")).click();
  const origin = imagePoint(random, state, 0.05, 0.45);
  const end = imagePoint(random, state, 0.55, 0.95);
  await c.press(...origin, { modifiers: ["Alt"] });
  await c.press(...end, { modifiers: ["Alt"] });
  const generate = button(page, workspaceName("gridGenerate", { whole: false }));
  const generated = await clickIfEnabled(generate);
  if (random.chance(0.5) && (await isPressed(toggle))) await toggle.click();
  return `${rows}×${cols} (${origin}) → (${end})${generated ? "" : " not generated"}`;
};

const TEMPLATE_NAMES = ["soak A", "soak B", "soak C", "  soak A  "];

const templateSave: Action = async ({ page, random }) => {
  const name = random.pick(TEMPLATE_NAMES);
  const field = page.getByRole("textbox", { name: workspaceName("templateName") });
  await field.fill(name);
  if (random.chance(0.5)) await field.press("Enter");
  else await button(page, workspaceName("saveTemplate")).click();
  return JSON.stringify(name);
};

const templateApply: Action = async ({ page, random }) => {
  const toggle = button(page, workspaceName("loadTemplate"));
  if (!(await isPressed(toggle))) await toggle.click();
  const templates = page.locator(".template-apply");
  const count = await templates.count();
  if (count > 0 && random.chance(0.8)) {
    const index = random.int(0, count - 1);
    await templates.nth(index).click();
    return `apply ${index} of ${count}`;
  }
  if (count > 0 && random.chance(0.5)) {
    const index = random.int(0, count - 1);
    await page.locator(".template-delete").nth(index).click();
    if (await isPressed(toggle)) await toggle.click();
    return `delete ${index} of ${count}`;
  }
  await toggle.click();
  return `${count} templates, none chosen`;
};

const crop: Action = async ({ c, page, random, read, imageChanged }) => {
  const state = await read();
  const resetCrop = button(page, workspaceName("cropReset"));
  if (random.chance(0.2) && (await resetCrop.count()) > 0) {
    await resetCrop.click();
    await imageChanged(state.image);
    return "reset crop";
  }
  await setMode(page, "select");
  await button(page, workspaceName("crop")).click();
  const from = imagePoint(random, state, 0.02, 0.4);
  const to = imagePoint(random, state, 0.6, 0.98);
  await c.drag(from, to, random.int(2, 8));
  const bar = page.getByRole("group", { name: workspaceName("crop") });
  if (random.chance(0.2)) {
    await bar.getByRole("button", { name: workspaceName("cropCancel") }).click();
    return "cancelled";
  }
  if (!(await clickIfEnabled(bar.getByRole("button", { name: workspaceName("cropConfirm") })))) {
    await bar.getByRole("button", { name: workspaceName("cropCancel") }).click();
    return `(${from}) → (${to}) could not be confirmed`;
  }
  await imageChanged(state.image);
  return `(${from}) → (${to})`;
};

const QUICK_TURNS = ["rotateLeft", "rotateRight", "rotate180", "rotateReset"] as const;

const rotate: Action = async ({ page, random, read, imageChanged }) => {
  const before = (await read()).image;
  if (random.chance(0.6)) {
    const key = random.pick(QUICK_TURNS);
    if (!(await clickIfEnabled(button(page, workspaceName(key))))) return `${key} disabled`;
    await imageChanged(before);
    return key;
  }
  const angle = random.pick([-180, -45, 0, 12.5, 90, 180]) + random.int(-10, 10) / 2;
  const shown = Number.parseFloat((await page.locator(".rotation-controls__value").textContent())!);
  const field = page.locator(".rotation-controls__field");
  await field.fill(String(angle));
  await field.press("Enter");
  // The field holds the angle within ±180; the same turn again (180° is −180°) changes nothing.
  const turn = (degrees: number) => ((Math.min(Math.max(degrees, -180), 180) % 360) + 360) % 360;
  if (turn(angle) !== turn(shown)) await imageChanged(before);
  return `${angle}°`;
};

const settings: Action = async ({ page, random }) => {
  const toggle = button(page, workspaceName("advanced"));
  if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
  const choice = random.weighted({
    option: 5,
    radius: 3,
    autoRadius: 1,
    includeEmpty: 1,
    enhanceFaint: 1,
    polarity: 2,
    slider: 4,
    applyAll: 1,
    close: 1,
  });
  switch (choice) {
    case "option": {
      const rows = page.locator(".advanced-rows .advanced-options");
      const row = rows.nth(random.int(0, (await rows.count()) - 1));
      const options = row.getByRole("button");
      const option = options.nth(random.int(0, (await options.count()) - 1));
      const name = await option.textContent();
      await option.click();
      return `option ${name}`;
    }
    case "radius": {
      const field = page.getByRole("spinbutton", { name: workspaceName("rollingBallRadius") });
      if ((await field.count()) === 0) return "radius hidden (annular ring)";
      const value = random.pick([1, 5, 12, 30, 60, 120, 200, 250]);
      await field.fill(String(value));
      if (random.chance(0.5)) await field.press("Enter");
      await field.blur();
      return `radius ${value}`;
    }
    case "autoRadius":
      return (await clickIfEnabled(button(page, workspaceName("rollingBallRadiusAuto"))))
        ? "radius auto"
        : "radius auto hidden";
    case "includeEmpty":
      await page.getByRole("checkbox", { name: workspaceName("includeEmptyPositions") }).click();
      return "include empty positions";
    case "enhanceFaint":
      await page.getByRole("checkbox", { name: workspaceName("enhanceFaint") }).click();
      return "enhance faint dots";
    case "polarity":
      await page.getByRole("button", { name: /^⇄ / }).click();
      return "polarity";
    case "slider": {
      const key = random.pick(["roiSize", "sensitivity", "margin"] as const);
      const value = await moveSlider(
        page.getByRole("slider", { name: workspaceName(key) }),
        random,
      );
      return `${key} ${value}`;
    }
    case "applyAll":
      await button(page, workspaceName("applyToAll")).click();
      return "apply ROI size to all";
    case "close":
      await toggle.click();
      return "close advanced settings";
  }
};

const language: Action = async ({ page }) => {
  await button(page, frameName("language")).click();
  return "";
};

const theme: Action = async ({ page }) => {
  await button(page, frameName("themeSwitchToLight", "themeSwitchToDark")).click();
  return "";
};

export const ACTIONS: Record<ActionKind, Action> = {
  open,
  history,
  detect,
  findArray,
  add,
  drag,
  delete: remove,
  nudge,
  undo,
  redo,
  undoAll,
  reset,
  grid,
  templateSave,
  templateApply,
  crop,
  rotate,
  settings,
  language,
  theme,
};
