// Find Array in Chromium on a 4096 × 4096 plate whose rows hold 7, 6 and 8 dots, aligned at
// the left: the short row gets no ROI past its last dot (though the rows above and below reach
// further), the ROI size slider shows the found radius in whole or tenth pixels, and the grid
// panel's rows and columns are the found array's.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { TEMPLATE_STORAGE_KEY } from "../workspace/tools/templateStorage";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { healthyHost } from "./testBridge";
import { grayPng } from "./workspaceImageFiles";

// A whole 4096 px image is decoded, searched in the engine and measured.
const SLOW = 180_000;

const SIZE = 4096;
const ROW_LENGTHS = [7, 6, 8];
const PITCH = 440;
const DOT_RADIUS = 120;
const FIRST_X = 500;
const FIRST_Y = 1600;

/** Dark dots on a light membrane, rows of ROW_LENGTHS dots starting at the same column. */
function raggedPlate(): Buffer {
  return grayPng(SIZE, SIZE, (x, y) => {
    const row = Math.round((y - FIRST_Y) / PITCH);
    const column = Math.round((x - FIRST_X) / PITCH);
    if (row < 0 || row >= ROW_LENGTHS.length || column < 0 || column >= ROW_LENGTHS[row]!)
      return 220;
    const dx = x - (FIRST_X + column * PITCH);
    const dy = y - (FIRST_Y + row * PITCH);
    return dx * dx + dy * dy <= DOT_RADIUS * DOT_RADIUS ? 50 : 220;
  });
}

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

async function findArrayOnPlate(): Promise<Page> {
  const page = await suite.open({ bridge: healthyHost, viewport: { width: 1440, height: 1400 } });
  page.on("dialog", (dialog) => void dialog.accept());
  await page.getByRole("button", { name: "English" }).click();
  await page
    .locator('[data-testid="upload-input"]')
    .setInputFiles({ name: "plate.png", mimeType: "image/png", buffer: raggedPlate() });
  await page.waitForSelector(`.workspace-columns[data-image-size="${SIZE}x${SIZE}"]`);
  await page.getByRole("button", { name: "Find Array", exact: true }).click();
  await page.locator(".grid-found-array").waitFor({ timeout: 60_000 });
  return page;
}

/** The labels of the current ROI list, read back through a template saved as "probe". */
async function roiLabels(page: Page): Promise<string[]> {
  await page.getByPlaceholder("Template name…").fill("probe");
  await page.getByRole("button", { name: "Save", exact: true }).click();
  return page.evaluate((key) => {
    const stored = JSON.parse(localStorage.getItem(key) ?? "[]") as {
      name: string;
      rois: { label?: string }[];
    }[];
    return stored.find((template) => template.name === "probe")!.rois.map((roi) => roi.label!);
  }, TEMPLATE_STORAGE_KEY);
}

const labelsOfRows = (lengths: readonly number[]) =>
  lengths.flatMap((length, row) =>
    Array.from({ length }, (_, column) => `${"ABC"[row]}${column + 1}`),
  );

describe("Find Array on rows of 7, 6 and 8 dots", () => {
  test(
    "places an ROI on every dot and none past the short row's last dot; the panels follow the array",
    async () => {
      const page = await findArrayOnPlate();
      expect(await roiLabels(page)).toEqual(labelsOfRows(ROW_LENGTHS));

      // The radius the array sets is the dots' measured size, a fraction of a pixel.
      const sizeRow = page.locator(".roi-slider-row").filter({ hasText: "ROI Size" });
      expect(await sizeRow.locator(".roi-slider-value").textContent()).toMatch(
        /^\d{2,3}(\.\d)?px$/,
      );

      const panel = page.locator(".grid-panel");
      expect(await panel.locator(".grid-found-array > span").first().textContent()).toBe(
        "Found array: 3 × 8, 0.0°",
      );
      expect(
        await panel
          .locator("input")
          .evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value)),
      ).toEqual(["3", "8"]);
      expect(await panel.locator(".grid-generate").textContent()).toBe(
        "Generate Grid (3×8 = 24 ROIs)",
      );
    },
    SLOW,
  );
});
