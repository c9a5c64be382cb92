// A raw scan in Chromium: the repository's 16-bit chemiluminescence frame (a TIFF), loaded
// through the upload control as a user loads it, shows its bit depth and value range with its
// name, and its display window starts at the points taken from its values.
import { readFileSync } from "node:fs";
import { afterAll, afterEach, beforeAll, expect, test } from "vitest";
import { decodeScan } from "../workspace/intake/rawScanDecode";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { healthyHost } from "./testBridge";

const NAME = "synthetic-chemilum-light-on-dark-3x4-16bit.tif";
const bytes = readFileSync(new URL(`../../testdata/${NAME}`, import.meta.url));

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

test("a 16-bit TIFF shows its depth and range with its name, and its automatic window", async () => {
  // What the file holds, read here by the same reader.
  const decoded = decodeScan(new Uint8Array(bytes));
  if (decoded.kind !== "raw") throw new Error("the sample is not a raw scan");
  const { min, max, window } = decoded.scan;
  const number = new Intl.NumberFormat("en-US");

  const page = await suite.open({ bridge: healthyHost, viewport: { width: 1440, height: 1400 } });
  await page.getByRole("button", { name: "English" }).click();
  await page
    .locator('[data-testid="upload-input"]')
    .setInputFiles({ name: NAME, mimeType: "image/tiff", buffer: bytes });
  await page.waitForSelector('.workspace-columns[data-image-size="1392x1040"]');

  await expect
    .poll(() => page.getByTestId("raw-scan-label").textContent())
    .toBe(`${NAME} · 16-bit · ${number.format(min)}–${number.format(max)}`);
  const black = page.getByRole("spinbutton", { name: "Black" });
  const white = page.getByRole("spinbutton", { name: "White" });
  expect(await black.inputValue()).toBe(String(window!.black));
  expect(await white.inputValue()).toBe(String(window!.white));
  // The camera's bias sets black above the smallest value (a few dark pixels lie below it).
  expect(window!.black).toBeGreaterThan(min);
  const auto = page.getByRole("button", { name: "Auto", exact: true });
  expect(await auto.isDisabled()).toBe(true);

  // The image layer shows the frame spread over the gray levels: dark background, bright dots.
  const meanLevel = () =>
    page.evaluate(() => {
      const layer = document.querySelector<HTMLCanvasElement>(".image-canvas-layer")!;
      const { data } = layer.getContext("2d")!.getImageData(0, 0, layer.width, layer.height);
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += data[i]!;
      return sum / (data.length / 4);
    });
  const automatic = await meanLevel();
  expect(automatic).toBeGreaterThan(5);
  expect(automatic).toBeLessThan(200);

  // A typed white point just above black is drawn again, brighter; Auto brings the first back.
  await white.fill(String(window!.black + 100));
  await expect.poll(() => auto.isDisabled()).toBe(false);
  await expect.poll(meanLevel).toBeGreaterThan(automatic + 50);
  await auto.click();
  expect(await white.inputValue()).toBe(String(window!.white));
  await expect.poll(meanLevel).toBeCloseTo(automatic, 0);
});

test("choosing a page of a TIFF of three opens that page as a new image", async () => {
  const pages = "gray16-3pages.tif";
  const page = await suite.open({ bridge: healthyHost, viewport: { width: 1440, height: 1400 } });
  await page.getByRole("button", { name: "English" }).click();
  await page.locator('[data-testid="upload-input"]').setInputFiles({
    name: pages,
    mimeType: "image/tiff",
    buffer: readFileSync(new URL(`../../testdata/raw-scans/${pages}`, import.meta.url)),
  });
  await page.waitForSelector('.workspace-columns[data-image-size="37x23"]');
  await expect
    .poll(() => page.getByTestId("raw-scan-label").textContent())
    .toContain("page 1 of 3");

  await page.getByRole("combobox", { name: "Page" }).selectOption("1");
  await page.waitForSelector('.workspace-columns[data-image-size="20x11"]');
  await expect
    .poll(() => page.getByTestId("raw-scan-label").textContent())
    .toContain("page 2 of 3");
  // Each page has its own history entry; the first page reopens from it.
  const tiles = page.locator(".history-tile__open");
  await expect.poll(() => tiles.count()).toBe(2);
  await tiles.nth(1).click();
  await page.waitForSelector('.workspace-columns[data-image-size="37x23"]');
});
