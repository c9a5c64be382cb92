// The ROI tools in Chromium: toolbar rules, the ROI size slider and "Apply All", the grid panel,
// templates in persistent storage and the rolling-ball radius of the advanced panel.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { isColour, openCanvasPage, type CanvasPage } from "./canvasPage";
import {
  TEMPLATE_BACKUP_KEY_PREFIX,
  TEMPLATE_STORAGE_KEY,
} from "../workspace/tools/templateStorage";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { seedStorage } from "./seedStorage";
import { rgbPng } from "./workspaceImageFiles";

const SELECTED = "#d7bc90";
const SAMPLE = "#88e2ff";
// 1000 × 800 and a window wide enough that the canvas shows it at scale 1.
const plain = {
  name: "plain.png",
  mimeType: "image/png",
  buffer: rgbPng(1000, 800, () => [225, 225, 225]),
};
const WIDE = { width: 1900, height: 1800 };

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

/** Puts a value under the template key before the interface starts, once. */
const storedTemplates = (value: string) => (page: Page) =>
  seedStorage(page, { [TEMPLATE_STORAGE_KEY]: value });

async function open(beforeStart?: (page: Page) => Promise<unknown>): Promise<CanvasPage> {
  const c = await openCanvasPage(suite, plain, {
    viewport: WIDE,
    ...(beforeStart ? { beforeStart } : {}),
  });
  expect(c.scale).toBe(1);
  return c;
}

async function addRois(c: CanvasPage, points: [number, number][]) {
  await c.button("➕ Add ROI").click();
  for (const [x, y] of points) await c.press(x, y);
  await c.button("➕ Add ROI").click();
}

const sliderValue = (c: CanvasPage, row: number) =>
  c.page.locator(".roi-slider-value").nth(row).textContent();
// The results table is drawn after the measurement answers: wait for its first row.
async function labelCells(c: CanvasPage) {
  const cells = c.page.locator(".result-row td:nth-child(2)");
  await cells.first().waitFor();
  return cells.allTextContents();
}
const stored = (c: CanvasPage) =>
  c.page.evaluate((key) => localStorage.getItem(key), TEMPLATE_STORAGE_KEY);

describe("toolbar", () => {
  test("mode buttons toggle with select and switch straight between each other", async () => {
    const c = await open();
    const add = c.button("➕ Add ROI");
    const del = c.button("🗑 Delete");
    await add.click();
    expect([
      await add.getAttribute("aria-pressed"),
      await del.getAttribute("aria-pressed"),
    ]).toEqual(["true", "false"]);
    await del.click();
    expect([
      await add.getAttribute("aria-pressed"),
      await del.getAttribute("aria-pressed"),
    ]).toEqual(["false", "true"]);
    await del.click();
    expect(await del.getAttribute("aria-pressed")).toBe("false");
    expect(await c.canvas.evaluate((layer) => getComputedStyle(layer).cursor)).toBe("grab");
    const batch = c.button("📦 Batch Mode");
    expect(await batch.getAttribute("title")).toBe("Measure many images with the current settings");
    await batch.click();
    expect(await batch.getAttribute("aria-pressed")).toBe("true");
    await expect(c.page.getByRole("region", { name: "Batch analysis" }).count()).resolves.toBe(1);
  });

  test("the polarity toggle names the current polarity and offers the other in its tooltip", async () => {
    const c = await open();
    // A uniform image has no brighter border, so the border-band rule starts with light dots.
    await c.button("⇄ Current: Light dots").click();
    const toggle = c.button("⇄ Current: Dark dots");
    expect(await toggle.getAttribute("title")).toBe("Switch to Light dots");
    await expect(
      c.page.getByRole("button", { name: "Dark dots description" }).count(),
    ).resolves.toBe(1);
    await toggle.click();
    expect(await c.button("⇄ Current: Light dots").getAttribute("title")).toBe(
      "Switch to Dark dots",
    );
  });

  test("↺ Reset empties the list and disables Undo and Redo", async () => {
    const c = await open();
    await addRois(c, [
      [200, 200],
      [400, 200],
    ]);
    await c.button("↩ Undo").click();
    await expect(c.button("↪ Redo").isEnabled()).resolves.toBe(true);
    await c.button("↺ Reset").click();
    expect(await c.roiCount()).toBe(0);
    await expect(c.button("↩ Undo").isEnabled()).resolves.toBe(false);
    await expect(c.button("↪ Redo").isEnabled()).resolves.toBe(false);
  });
});

describe("ROI size", () => {
  test("acts on the selected ROI only, then on the default radius; Apply All gives every ROI the shown radius", async () => {
    const c = await open();
    await addRois(c, [
      [200, 200],
      [400, 200],
      [600, 200],
    ]);
    expect(await sliderValue(c, 1)).toBe("20px");
    await c.setSlider("ROI Size", 33);
    expect(await sliderValue(c, 1)).toBe("33px");
    expect(isColour(await c.imagePixel(600 + 33, 200), SELECTED)).toBe(true);
    expect(isColour(await c.imagePixel(400 + 20, 200), SAMPLE)).toBe(true);
    // A press on empty space clears the selection: the slider shows the default radius again.
    await c.press(800, 600);
    expect(await sliderValue(c, 1)).toBe("20px");
    await c.setSlider("ROI Size", 26);
    await c.button("Apply All").click();
    for (const x of [200, 400, 600])
      expect(isColour(await c.imagePixel(x + 26, 200), SAMPLE), `ROI at ${x}`).toBe(true);
    expect(await c.button("Apply All").getAttribute("title")).toBe("Apply All");
  });

  test("sensitivity and margin show their values", async () => {
    const c = await open();
    expect([await sliderValue(c, 0), await sliderValue(c, 2)]).toEqual(["1.00", "5%"]);
    await c.setSlider("Detection sensitivity", 0.85);
    await c.setSlider("Margin", 0.12);
    expect([await sliderValue(c, 0), await sliderValue(c, 2)]).toEqual(["0.85", "12%"]);
  });
});

describe("grid panel", () => {
  async function setPoints(c: CanvasPage, origin: [number, number], end: [number, number]) {
    await c.button("🎯 Set 2 Points").click();
    await c.press(...origin, { modifiers: ["Alt"] });
    await c.press(...end, { modifiers: ["Alt"] });
  }

  test("3 × 4 between (100, 100) and (400, 300) gives twelve named ROIs and a spacing of 100×100 px", async () => {
    const c = await open();
    await c.button("📐 Grid").click();
    const rows = c.page.getByRole("spinbutton", { name: "Rows" });
    const cols = c.page.getByRole("spinbutton", { name: "Cols" });
    await rows.fill("3");
    await cols.fill("4");
    await expect(c.button(/^Generate Grid/).isDisabled()).resolves.toBe(true);
    await setPoints(c, [100, 100], [400, 300]);
    await expect(c.page.getByText("TL(100,100) → BR(400,300)").count()).resolves.toBe(1);
    await expect(c.page.getByText("Spacing: 100×100 px").count()).resolves.toBe(1);
    await c.button("Generate Grid (3×4 = 12 ROIs)").click();
    expect(await labelCells(c)).toEqual([
      "A1",
      "A2",
      "A3",
      "A4",
      "B1",
      "B2",
      "B3",
      "B4",
      "C1",
      "C2",
      "C3",
      "C4",
    ]);
    expect(isColour(await c.imagePixel(400 + 20, 300), SAMPLE)).toBe(true);
    await expect(c.button("↩ Undo").isEnabled()).resolves.toBe(false);
  });

  test("rows are held within 1 to 26 and the field shows the value in effect once left", async () => {
    const c = await open();
    await c.button("📐 Grid").click();
    const rows = c.page.getByRole("spinbutton", { name: "Rows" });
    await rows.fill("30");
    await expect(c.button("Generate Grid (26×12 = 312 ROIs)").count()).resolves.toBe(1);
    await rows.blur();
    expect(await rows.inputValue()).toBe("26");
    await rows.fill("0");
    await rows.press("Enter");
    expect(await rows.inputValue()).toBe("1");
    await expect(c.button("Generate Grid (1×12 = 12 ROIs)").count()).resolves.toBe(1);
  });

  test("the margin band leaves the first column out, so id 1 goes to A2", async () => {
    const c = await open();
    await c.button("📐 Grid").click();
    await c.page.getByRole("spinbutton", { name: "Rows" }).fill("1");
    await c.page.getByRole("spinbutton", { name: "Cols" }).fill("3");
    await setPoints(c, [40, 100], [240, 100]);
    await c.button(/^Generate Grid/).click();
    expect(await c.resultRows()).toEqual(["Sample ROI 1", "Sample ROI 2"]);
    expect(await labelCells(c)).toEqual(["A2", "A3"]);
  });

  test("Apply Points takes the rounded guide crossings and leaves the point modes", async () => {
    const c = await open();
    await c.button("📐 Grid").click();
    await c.button("🎯 Set 2 Points").click();
    await expect(c.page.getByText("Click the top-left dot").count()).resolves.toBe(1);
    await c.button("Apply Points").click();
    // Guides at the thirds of 1000 × 800.
    await expect(c.page.getByText("TL(333,267) → BR(667,533)").count()).resolves.toBe(1);
    await expect(c.button("Apply Points").count()).resolves.toBe(0);
    expect(await c.button("🎯 Set 2 Points").getAttribute("aria-pressed")).toBe("false");
  });

  test("the grid panel and the template list are never open together", async () => {
    const c = await open();
    await c.button("📐 Grid").click();
    await c.button("💾 Templates").click();
    expect(await c.page.locator(".grid-panel").count()).toBe(0);
    await c.button("📐 Grid").click();
    expect(await c.page.locator(".template-list").count()).toBe(0);
  });
});

describe("templates", () => {
  test("a name is trimmed, saved again it replaces its template and moves to the end", async () => {
    const c = await open();
    await addRois(c, [
      [200, 200],
      [400, 200],
    ]);
    const name = c.page.getByRole("textbox", { name: "Template name…" });
    await expect(c.button("Save").isDisabled()).resolves.toBe(true);
    await name.fill("   ");
    await expect(c.button("Save").isDisabled()).resolves.toBe(true);
    await name.fill("  plate A  ");
    await name.press("Enter");
    expect(await name.inputValue()).toBe("");
    await name.fill("plate B");
    await c.button("Save").click();
    await addRois(c, [[600, 200]]);
    await name.fill("plate A ");
    await c.button("Save").click();
    await c.button("💾 Templates").click();
    expect(await c.page.locator(".template-apply").allTextContents()).toEqual([
      "plate B2 ROIs · r=20",
      "plate A3 ROIs · r=20",
    ]);
    const saved = JSON.parse((await stored(c))!);
    expect(saved.map((t: { name: string; rois: unknown[] }) => [t.name, t.rois.length])).toEqual([
      ["plate B", 2],
      ["plate A", 3],
    ]);
    expect(Object.keys(saved[0])).toEqual(["name", "rois", "defaultRadius", "createdAt"]);
  });

  test("ids 5, 9, 12 are applied as 1, 2, 3 with their labels and types; × deletes at once", async () => {
    const template = {
      name: "stored",
      defaultRadius: 14,
      createdAt: 1,
      rois: [
        { id: 5, cx: 100, cy: 100, radius: 14, type: "sample", label: "A1" },
        { id: 9, cx: 200, cy: 100, radius: 14, type: "standard", label: "A2" },
        { id: 12, cx: 1500, cy: 100, radius: 14, type: "sample", label: "A3" },
      ],
    };
    const c = await open(storedTemplates(JSON.stringify([template])));
    await c.button("💾 Templates").click();
    await c.button(/^stored/).click();
    expect(await c.page.locator(".template-list").count()).toBe(0);
    // The third ROI lies beyond the right edge of this 1000 px image and stays there.
    expect(await c.resultRows()).toEqual(["Sample ROI 1", "Standard ROI 2", "Sample ROI 3"]);
    expect(await labelCells(c)).toEqual(["A1", "A2", "A3"]);
    expect(await sliderValue(c, 1)).toBe("14px");
    await c.button("💾 Templates").click();
    await c.page.getByRole("button", { name: "Delete template stored" }).click();
    await expect(c.page.getByText("No saved templates").count()).resolves.toBe(1);
    expect(await stored(c)).toBe("[]");
  });

  test("an unreadable stored value is an empty list, and is kept under a backup key that no save overwrites", async () => {
    const c = await open(storedTemplates("{not json"));
    const backup = () =>
      c.page.evaluate((key) => localStorage.getItem(key), `${TEMPLATE_BACKUP_KEY_PREFIX}1`);
    await c.button("💾 Templates").click();
    await expect(c.page.getByText("No saved templates").count()).resolves.toBe(1);
    expect([await stored(c), await backup()]).toEqual(["[]", "{not json"]);
    await c.page.getByRole("textbox", { name: "Template name…" }).fill("empty");
    await c.button("Save").click();
    expect(JSON.parse((await stored(c))!)).toHaveLength(1);
    expect(await backup()).toBe("{not json");
  });

  test("a failed write is not reported: the list shows the template, storage keeps its value", async () => {
    const c = await open(async (page) => {
      await storedTemplates("[]")(page);
      await page.addInitScript(() => {
        Storage.prototype.setItem = () => {
          throw new DOMException("full", "QuotaExceededError");
        };
      });
    });
    await c.page.getByRole("textbox", { name: "Template name…" }).fill("kept in memory");
    await c.button("Save").click();
    await c.button("💾 Templates").click();
    expect(await c.page.locator(".template-apply").allTextContents()).toEqual([
      "kept in memory0 ROIs · r=20",
    ]);
    expect(await stored(c)).toBe("[]");
  });
});

describe("advanced panel", () => {
  test("the rolling-ball radius field holds 5..200 and turns Auto 3× off; Auto 3× takes three times the largest radius", async () => {
    const c = await open();
    const toggle = c.page.getByRole("button", { name: /Advanced Settings/ });
    expect(await toggle.getAttribute("aria-expanded")).toBe("false");
    await toggle.click();
    expect(await toggle.textContent()).toBe("⚙️ Advanced Settings ▾");
    await c.button("Rolling Ball").click();
    const radius = c.page.getByRole("spinbutton", { name: "RB Radius (px)" });
    const auto = c.button("Auto 3×");
    // No ROIs and the default radius 20: the automatic value is 60.
    expect([await radius.inputValue(), await auto.getAttribute("aria-pressed")]).toEqual([
      "60",
      "true",
    ]);
    await radius.fill("1");
    await radius.blur();
    expect([await radius.inputValue(), await auto.getAttribute("aria-pressed")]).toEqual([
      "5",
      "false",
    ]);
    await radius.fill("120");
    await radius.blur();
    expect(await radius.inputValue()).toBe("120");
    await addRois(c, [
      [200, 200],
      [400, 200],
    ]);
    await c.setSlider("ROI Size", 30);
    await auto.click();
    expect([await radius.inputValue(), await auto.getAttribute("aria-pressed")]).toEqual([
      "90",
      "true",
    ]);
  });

  test("option rows mark the current choice", async () => {
    const c = await open();
    await c.page.getByRole("button", { name: /Advanced Settings/ }).click();
    const pressed = () =>
      c.page.locator(".advanced-options button[aria-pressed=true]").allTextContents();
    expect(await pressed()).toEqual(["Annular Ring", "Otsu", "Grayscale"]);
    await c.button("Isodata").click();
    await c.button("Optical Density (OD)").click();
    expect(await pressed()).toEqual(["Annular Ring", "Isodata", "Optical Density (OD)"]);
  });
});
