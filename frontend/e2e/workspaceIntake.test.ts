// Image intake in Chromium: the upload control's tests, drag and drop, Replace Image, rotation,
// crop, the history strip and bad files.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { healthyHost } from "./testBridge";
import { hugeGrayPng, rgbPng } from "./workspaceImageFiles";

const SAMPLES = new URL("../../testdata/", import.meta.url);
const sample = (name: string) => readFileSync(new URL(name, SAMPLES));
const REAL_JPEG = "dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg";

const MIB10 = 10_485_760;
const plainPng = (width: number, height: number, padTo?: number) =>
  rgbPng(width, height, (x, y) => [x % 256, y % 256, 128], padTo);

interface FileSpec {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

async function openWorkspace(): Promise<Page> {
  const page = await suite.open({ bridge: healthyHost });
  await page.evaluate(() => document.documentElement.setAttribute("lang", "en"));
  await page.getByRole("button", { name: "English" }).click();
  await uploadControl(page).waitFor();
  return page;
}

const uploadControl = (page: Page) =>
  page.getByRole("button", { name: "Drop image here or click to upload" });
const errorLine = (page: Page) => page.locator(".upload-control__error");
const loadedFace = (page: Page) => page.locator(".workspace-columns");

async function upload(page: Page, file: FileSpec) {
  await page.locator('[data-testid="upload-input"]').setInputFiles(file);
}

async function replace(page: Page, file: FileSpec) {
  await page.locator('[data-testid="replace-input"]').setInputFiles(file);
}

async function installedSize(page: Page, expected: string) {
  await page.waitForSelector(`.workspace-columns[data-image-size="${expected}"]`);
}

const historyTitles = (page: Page) =>
  page
    .locator(".history-tile__open")
    .evaluateAll((tiles) => tiles.map((tile) => tile.getAttribute("title")));

describe("upload control", () => {
  test("accepts a PNG of exactly 10 MiB and refuses one byte more", async () => {
    const page = await openWorkspace();
    await upload(page, {
      name: "over.png",
      mimeType: "image/png",
      buffer: plainPng(60, 40, MIB10 + 1),
    });
    expect(await errorLine(page).textContent()).toBe("File exceeds 10MB limit");
    expect(await errorLine(page).getAttribute("role")).toBe("alert");
    expect(await uploadControl(page).getAttribute("aria-describedby")).toContain(
      await errorLine(page).getAttribute("id"),
    );
    await upload(page, {
      name: "exact.png",
      mimeType: "image/png",
      buffer: plainPng(60, 40, MIB10),
    });
    await installedSize(page, "60x40");
    expect(await historyTitles(page)).toEqual(["exact.png · 60×40"]);
  });

  test.each([
    [
      "a 12 MB file of the wrong type reports the size",
      { name: "big.gif", mimeType: "image/gif", buffer: Buffer.alloc(12_000_000) },
      "File exceeds 10MB limit",
    ],
    [
      "a wrong type is refused",
      { name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("hello") },
      "Only PNG, JPG and TIFF are supported",
    ],
  ])("%s", async (_name, file, message) => {
    const page = await openWorkspace();
    await upload(page, file);
    expect(await errorLine(page).textContent()).toBe(message);
    expect(await loadedFace(page).count()).toBe(0);
  });

  test("opens the chooser on Enter and Space, and loads a real JPEG", async () => {
    const page = await openWorkspace();
    // Counted on the file input itself: whether headless Chromium then shows its chooser to
    // the test depends on timing outside the page.
    await page.evaluate(() => {
      const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
      (window as unknown as { chooserRequests: number }).chooserRequests = 0;
      input.addEventListener(
        "click",
        () => (window as unknown as { chooserRequests: number }).chooserRequests++,
      );
    });
    await uploadControl(page).focus();
    for (const key of ["Enter", " "]) await page.keyboard.press(key);
    expect(
      await page.evaluate(() => (window as unknown as { chooserRequests: number }).chooserRequests),
    ).toBe(2);
    expect(await page.locator('input[type="file"]').getAttribute("multiple")).toBeNull();
    await upload(page, { name: "dots.jpg", mimeType: "image/jpeg", buffer: sample(REAL_JPEG) });
    await installedSize(page, "1062x850");
  });

  test("highlights while files are dragged over it and loads the first of two dropped files", async () => {
    const page = await openWorkspace();
    const control = uploadControl(page);
    const files = [
      { name: "first.png", type: "image/png", base64: plainPng(30, 20).toString("base64") },
      { name: "second.png", type: "image/png", base64: plainPng(50, 50).toString("base64") },
    ];
    const transfer = await page.evaluateHandle((list) => {
      const data = new DataTransfer();
      for (const file of list) {
        const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
        data.items.add(new File([bytes], file.name, { type: file.type }));
      }
      return data;
    }, files);
    await control.dispatchEvent("dragenter", { dataTransfer: transfer });
    // React draws the highlight after the event; wait for it rather than read at once.
    await expect.poll(() => control.getAttribute("data-drag-over")).toBe("true");
    await control.dispatchEvent("dragleave", { dataTransfer: transfer });
    await expect.poll(() => control.getAttribute("data-drag-over")).toBeNull();
    await control.dispatchEvent("dragover", { dataTransfer: transfer });
    await control.dispatchEvent("drop", { dataTransfer: transfer });
    await installedSize(page, "30x20");
    expect(await historyTitles(page)).toEqual(["first.png · 30×20"]);
  });
});

describe("loaded image", () => {
  test("Replace Image loads a 15 MB PNG, the same file chosen again loads again, and it reopens from the history", async () => {
    const page = await openWorkspace();
    await upload(page, { name: "a.png", mimeType: "image/png", buffer: plainPng(40, 30) });
    await installedSize(page, "40x30");
    const big = { name: "big.png", mimeType: "image/png", buffer: plainPng(64, 48, 15_000_000) };
    await replace(page, big);
    await installedSize(page, "64x48");
    await replace(page, { name: "a.png", mimeType: "image/png", buffer: plainPng(40, 30) });
    await installedSize(page, "40x30");
    await replace(page, big);
    await installedSize(page, "64x48");
    expect(await historyTitles(page)).toEqual(["big.png · 64×48", "a.png · 40×30"]);
    // The large file's data URI, made in a worker, reopens it from the history.
    await page.locator(".history-tile__open").nth(1).click();
    await installedSize(page, "40x30");
    await page.locator(".history-tile__open").nth(0).click();
    await installedSize(page, "64x48");
  });

  test("a 6000×3000 image is installed as 4096×2048 and listed so", async () => {
    const page = await openWorkspace();
    await upload(page, { name: "wide.png", mimeType: "image/png", buffer: plainPng(6000, 3000) });
    await installedSize(page, "4096x2048");
    expect(await historyTitles(page)).toEqual(["wide.png · 4096×2048"]);
  });

  test("four quarter turns bring a 1000×800 image back to 1000×800 at 0°", async () => {
    const page = await openWorkspace();
    await upload(page, { name: "turn.png", mimeType: "image/png", buffer: plainPng(1000, 800) });
    await installedSize(page, "1000x800");
    const right = page.getByRole("button", { name: "↻ +90°" });
    const value = page.locator(".rotation-controls__value");
    for (const [size, shown] of [
      ["800x1000", "90.0°"],
      ["1000x800", "180.0°"],
      ["800x1000", "-90.0°"],
      ["1000x800", "0.0°"],
    ]) {
      await right.click();
      await installedSize(page, size!);
      await expect.poll(() => value.textContent()).toBe(shown);
    }
    expect(await page.getByRole("button", { name: "↺ Reset 0°" }).isDisabled()).toBe(true);
  });

  test("a quarter turn of a dark image leaves no white border", async () => {
    const page = await openWorkspace();
    await upload(page, {
      name: "dark.png",
      mimeType: "image/png",
      buffer: rgbPng(101, 61, () => [10, 10, 10]),
    });
    await installedSize(page, "101x61");
    await page.getByRole("button", { name: "↻ +90°" }).click();
    await installedSize(page, "61x101");
    // The image layer shows the image at its own size here (it is narrower than the column).
    const brightest = await page.evaluate(() => {
      const layer = document.querySelector<HTMLCanvasElement>(
        ".image-canvas-layer:not(.image-canvas-guides)",
      )!;
      const { data } = layer.getContext("2d")!.getImageData(0, 0, layer.width, layer.height);
      return {
        width: layer.width,
        height: layer.height,
        max: data.reduce((max, value, i) => (i % 4 === 3 ? max : Math.max(max, value)), 0),
      };
    });
    expect(brightest.width).toBe(61);
    expect(brightest.height).toBe(101);
    expect(brightest.max).toBeLessThan(80);
  });

  test("the slider applies on release and the number field clamps what is typed", async () => {
    const page = await openWorkspace();
    await upload(page, { name: "a.png", mimeType: "image/png", buffer: plainPng(100, 80) });
    await installedSize(page, "100x80");
    const field = page.locator(".rotation-controls__field");
    await field.fill("200");
    expect(await field.inputValue()).toBe("180");
    expect(await page.locator(".rotation-controls__value").textContent()).toBe("180.0°");
    await field.press("Enter");
    await installedSize(page, "100x80");
    await field.fill("-90");
    await field.blur();
    await installedSize(page, "80x100");
    expect(await page.locator(".rotation-controls__value").textContent()).toBe("-90.0°");
  });
});

describe("bad files", () => {
  const bad: [string, FileSpec][] = [
    [
      "a truncated PNG",
      { name: "cut.png", mimeType: "image/png", buffer: plainPng(300, 200).subarray(0, 400) },
    ],
    [
      "a truncated JPEG",
      { name: "cut.jpg", mimeType: "image/jpeg", buffer: sample(REAL_JPEG).subarray(0, 3000) },
    ],
    [
      "text renamed to .png",
      { name: "text.png", mimeType: "image/png", buffer: Buffer.from("not an image, just text") },
    ],
    ["a zero-byte file", { name: "empty.png", mimeType: "image/png", buffer: Buffer.alloc(0) }],
  ];

  test.each(bad)("%s on the upload control leaves the upload face", async (_name, file) => {
    const page = await openWorkspace();
    // The page reports the refused file on its console once it has given up on it.
    const refused = page.waitForEvent("console", (message) =>
      message.text().startsWith("Image could not be opened"),
    );
    await upload(page, file);
    await refused;
    expect(await loadedFace(page).count()).toBe(0);
    expect(await errorLine(page).textContent()).toBe("");
  });

  test("bad files and a 20000×20000 PNG through Replace Image keep the image, the ROIs' face and the history", async () => {
    const page = await openWorkspace();
    const logged: string[] = [];
    page.on("console", (message) => logged.push(message.text()));
    await upload(page, { name: "good.png", mimeType: "image/png", buffer: plainPng(120, 90) });
    await installedSize(page, "120x90");
    const huge = {
      name: "huge.png",
      mimeType: "image/png",
      buffer: await hugeGrayPng(20000, 20000),
    };
    for (const [, file] of [...bad, ["huge", huge] as const]) await replace(page, file);
    await expect.poll(() => logged.some((text) => text.includes("20000×20000"))).toBe(true);
    await installedSize(page, "120x90");
    expect(await historyTitles(page)).toEqual(["good.png · 120×90"]);
    expect(await page.locator(".error-screen").count()).toBe(0);
  });
});
