import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { workspaceTexts } from "../texts";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { answers, healthyHost } from "./testBridge";

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

const withUpdate = { ...healthyHost, "update.check": [answers.update("0.3.0")] };

const languageButton = (page: Page) => page.locator(".frame-header__actions button").last();

/** The frame's own texts, element by element, as the page shows them (before any capitals are applied by style). */
async function frameTexts(page: Page) {
  const read = (selector: string) =>
    page
      .locator(selector)
      .first()
      .evaluate((element) => element.textContent);
  const themeButton = page.locator(".frame-header__actions button").first();
  return {
    banner: await read(".update-banner__text strong"),
    version: await read(".update-banner__version"),
    install: await read(".update-banner button"),
    caption: await read(".brand__caption"),
    themeName: await themeButton.getAttribute("aria-label"),
    themeText: await read(".frame-header__actions button:first-child span:last-child"),
    language: await languageButton(page).textContent(),
    title: await read(".introduction__title"),
    subtitle: await read(".introduction__subtitle"),
    engine: await read(".engine-note__label"),
    engineHint: await read(".engine-note__hint"),
    privacy: await read(".workbench__footer"),
  };
}

const chinese = {
  banner: "有新的 Quorvel 版本",
  version: "版本 0.3.0",
  install: "安裝並重啟",
  caption: "分析工作台",
  themeName: "切換至深色主題",
  themeText: "亮色",
  language: "English",
  title: "Quorvel",
  subtitle: "在本機完成 dot blot 影像偵測、ROI 量化與結果匯出。",
  engine: "本機分析引擎",
  engineHint: "偵測與量化均在裝置上執行。",
  privacy: "影像與量化結果皆保留在這台電腦上。",
};

const english = {
  banner: "A new Quorvel version is available",
  version: "Version 0.3.0",
  install: "Install and restart",
  caption: "Analysis workspace",
  themeName: "Switch to dark theme",
  themeText: "Light",
  language: "繁體中文",
  title: "Quorvel",
  subtitle: "Detect dots, quantify ROIs, and export results locally on this computer.",
  engine: "Local analysis engine",
  engineHint: "Detection and quantification run on this device.",
  privacy: "Images and quantitative results stay on this computer.",
};

// Han characters anywhere in the page's visible text or in the names and tooltips of controls,
// except in elements marked as being in another language than the page (the language button).
async function hanTexts(page: Page) {
  return page.evaluate(() => {
    const han = /\p{Script=Han}/u;
    const found: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement!;
      if (
        han.test(node.textContent ?? "") &&
        element.checkVisibility() &&
        element.closest("[lang]") === document.documentElement
      ) {
        found.push(node.textContent!);
      }
    }
    for (const element of document.querySelectorAll("[aria-label], [title], [placeholder]")) {
      for (const name of ["aria-label", "title", "placeholder"]) {
        const value = element.getAttribute(name);
        if (value && han.test(value)) found.push(`${name}=${value}`);
      }
    }
    return found;
  });
}

describe("language", () => {
  test("starts in Chinese; the button names the other language and every frame text switches", async () => {
    const page = await suite.open({ bridge: withUpdate });
    await page.locator(".update-banner").waitFor();
    expect(await frameTexts(page)).toEqual(chinese);
    expect(await languageButton(page).getAttribute("lang")).toBe("en");
    expect((await hanTexts(page)).length).toBeGreaterThan(0);

    await page.getByRole("button", { name: "English" }).click();
    expect(await frameTexts(page)).toEqual(english);
    expect(await languageButton(page).getAttribute("lang")).toBe("zh-Hant");
    expect(await hanTexts(page)).toEqual([]);

    await page.getByRole("button", { name: "繁體中文" }).click();
    expect(await frameTexts(page)).toEqual(chinese);
    // The document keeps the language the page shell declares.
    expect(await page.evaluate(() => document.documentElement.lang)).toBe("zh-Hant");
  });

  test("switching while an image is loaded keeps the image, ROIs and results", async () => {
    const page = await suite.open({ bridge: healthyHost });
    await page.getByRole("banner").waitFor();
    await page.locator("input[type=file]").setInputFiles({
      name: "dots.png",
      mimeType: "image/png",
      buffer: await dotsPng(page),
    });
    await page.locator("[data-image-size]").waitFor();
    await page.getByRole("button", { name: workspaceTexts["zh-TW"].autoDetect }).click();

    const snapshot = () =>
      page.evaluate(() => ({
        imageSize: document.querySelector("[data-image-size]")?.getAttribute("data-image-size"),
        rows: document.querySelectorAll("table tbody tr").length,
        rowCells: [...document.querySelectorAll("table tbody tr")].map((row) => row.textContent),
      }));
    await expect.poll(async () => (await snapshot()).rows).toBeGreaterThan(0);
    const before = await snapshot();
    await page.evaluate(() => {
      (window as unknown as { workspaceBefore: Element }).workspaceBefore =
        document.querySelector("[data-image-size]")!;
    });

    await page.getByRole("button", { name: "English" }).click();
    expect(await hanTexts(page)).toEqual([]);
    const after = await snapshot();
    expect(after.imageSize).toBe(before.imageSize);
    expect(after.rows).toBe(before.rows);
    // Still the same elements: nothing of the workspace was drawn anew from scratch.
    expect(
      await page.evaluate(
        () => (window as unknown as { workspaceBefore: Element }).workspaceBefore.isConnected,
      ),
    ).toBe(true);

    await page.getByRole("button", { name: "繁體中文" }).click();
    expect(await snapshot()).toEqual(before);
  });
});

// A small PNG with a few dark dots on a light background, drawn in the page.
async function dotsPng(page: Page): Promise<Buffer> {
  const base64 = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(240, 160);
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#f0f0f0";
    context.fillRect(0, 0, 240, 160);
    context.fillStyle = "#202020";
    for (const [x, y] of [
      [60, 50],
      [120, 50],
      [180, 50],
      [60, 110],
      [120, 110],
      [180, 110],
    ]) {
      context.beginPath();
      context.arc(x!, y!, 14, 0, 2 * Math.PI);
      context.fill();
    }
    const bytes = new Uint8Array(
      await (await canvas.convertToBlob({ type: "image/png" })).arrayBuffer(),
    );
    return btoa(String.fromCharCode(...bytes));
  });
  return Buffer.from(base64, "base64");
}
