// A small blot whose measurements are known exactly, and ROI lists for it kept as stored
// templates, so the results tests run on the real workspace and engine with chosen labels and
// types.
import type { Locator, Page } from "playwright-core";
import { openCanvasPage, type CanvasPage } from "./canvasPage";
import type { FramePageOptions, FrameSuite } from "./framePage";
import { TEMPLATE_STORAGE_KEY } from "../workspace/tools/templateStorage";
import { seedStorage } from "./seedStorage";
import { rgbPng } from "./workspaceImageFiles";

const BACKGROUND = 200;
const DOT_RADIUS = 10;

/** Dots of radius 10 on a background of 200 (dark on light), each of one gray value. */
const DOTS = [
  { x: 60, y: 60, value: 120 },
  { x: 140, y: 60, value: 80 },
  { x: 220, y: 60, value: 0 },
  { x: 300, y: 60, value: 80 },
];
/**
 * Two pixels at 255 inside the 16-pixel disc of the ROI below: dark dots saturate at 0, so these
 * count for nothing (the black dot is the saturated one, 100 %).
 */
const WHITE_PIXELS = [
  [380, 60],
  [381, 60],
];

export const blot = {
  name: "blot.png",
  mimeType: "image/png",
  buffer: rgbPng(480, 160, (x, y) => {
    if (WHITE_PIXELS.some(([wx, wy]) => wx === x && wy === y)) return [255, 255, 255];
    const dot = DOTS.find((d) => (x - d.x) ** 2 + (y - d.y) ** 2 <= DOT_RADIUS ** 2);
    const value = dot?.value ?? BACKGROUND;
    return [value, value, value];
  }),
};

type RoiType = "sample" | "standard";
/** An ROI exactly over dot `index`; ids are renumbered 1, 2, 3 … when a template is applied. */
const onDot = (index: number, type: RoiType, label?: string) => ({
  id: 100 + index,
  cx: DOTS[index]!.x,
  cy: DOTS[index]!.y,
  radius: DOT_RADIUS,
  type,
  ...(label !== undefined ? { label } : {}),
});
// Centred between four pixels with r² just above 4.5: exactly 16 pixels in the disc.
const saturationRoi = { id: 200, cx: 380.5, cy: 60.5, radius: 2.13, type: "sample" as RoiType };

const TEMPLATES = [
  // 1 sample, signal 80; 2 sample, 120; 3 the black dot as a standard, 200 (the strongest, no OD);
  // 4 sample equal to 2, labelled "B2"; 5 a sample with two white pixels, signal 0.
  {
    name: "mixed",
    rois: [
      onDot(0, "sample"),
      onDot(1, "sample"),
      onDot(2, "standard"),
      onDot(3, "sample", "B2"),
      saturationRoi,
    ],
  },
  { name: "unlabelled", rois: [onDot(0, "sample"), onDot(1, "sample")] },
  // One sample between two standards; the empty label counts as none.
  {
    name: "one sample",
    rois: [onDot(2, "standard"), onDot(0, "sample"), onDot(1, "standard", "")],
  },
  { name: "standards", rois: [onDot(0, "standard"), onDot(1, "standard", "A1")] },
].map((template) => ({ ...template, defaultRadius: DOT_RADIUS, createdAt: 1 }));

export type TemplateName = "mixed" | "unlabelled" | "one sample" | "standards";

function seedTemplates(page: Page) {
  return seedStorage(page, { [TEMPLATE_STORAGE_KEY]: JSON.stringify(TEMPLATES) });
}

export interface ResultsPage extends CanvasPage {
  /** Applies a stored template (the tools are read in English). */
  apply(template: TemplateName): Promise<void>;
  results: Locator;
  /** The per-ROI table (the experiment sections below it have tables of their own). */
  table: Locator;
  /** The label of each cell of a header row, "" for none (the style sheet shows them in capitals). */
  headerRow(index: number): Promise<string[]>;
  /** The textContent of the cells of one column (1-based), top to bottom. */
  column(index: number): Promise<string[]>;
  readingAid(): Promise<string>;
  setQuantMode(mode: "Grayscale" | "Optical Density (OD)"): Promise<void>;
  /** The frame's language button, in either language. */
  switchLanguage(): Promise<void>;
}

/** The blot on the English workspace with the templates above in storage. */
export async function openResultsPage(
  suite: FrameSuite,
  options: FramePageOptions = {},
): Promise<ResultsPage> {
  const c = await openCanvasPage(suite, blot, {
    ...options,
    beforeStart: async (page) => {
      await seedTemplates(page);
      await options.beforeStart?.(page);
    },
  });
  const { page } = c;
  const results = page.locator(".results-area");
  const table = results.locator("table").first();
  return {
    ...c,
    results,
    table,
    async apply(template) {
      await c.button("💾 Templates").click();
      await page
        .locator(".template-apply")
        .filter({ has: page.locator(".template-item-name").getByText(template, { exact: true }) })
        .click();
      await page.locator(".result-row").first().waitFor();
    },
    headerRow: (index) =>
      table
        .locator("thead tr")
        .nth(index)
        .locator("th")
        .evaluateAll((cells) =>
          cells.map((cell) => cell.querySelector(".header-label")?.textContent ?? ""),
        ),
    column: (index) => table.locator(`tbody tr td:nth-child(${index})`).allTextContents(),
    readingAid: async () => (await results.locator(".reading-aid").textContent()) ?? "",
    async setQuantMode(mode) {
      const advanced = page.getByRole("button", { name: /Advanced Settings/ });
      if ((await advanced.getAttribute("aria-expanded")) !== "true") await advanced.click();
      await page.getByRole("button", { name: mode, exact: true }).click();
    },
    async switchLanguage() {
      await page
        .locator(".frame-header")
        .getByRole("button", { name: /^(English|繁體中文)$/ })
        .click();
    },
  };
}
