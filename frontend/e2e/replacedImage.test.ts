// Replace Image in Chromium: once another image is installed, nothing keeps the first image's
// bitmap (up to 64 MB for a 4096 px image) alive, and it is closed at once rather than left to
// the collector. The bitmap is reached from outside through the canvas's React props, so the
// interface carries no hook for it; a collection is forced through the DevTools protocol.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { healthyHost } from "./testBridge";
import { rgbPng } from "./workspaceImageFiles";

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

const png = (name: string, width: number, height: number) => ({
  name,
  mimeType: "image/png",
  buffer: rgbPng(width, height, (x, y) => [x % 256, y % 256, 90]),
});

declare global {
  interface Window {
    shownImage?: WeakRef<object>;
    keptImage?: { width: number; height: number };
  }
}

/**
 * Holds the image the canvas shows as `window.shownImage`, weakly (or also as `window.keptImage`,
 * strongly), and answers its size. The canvas's props are read from React's fiber on its
 * element; nothing else is kept.
 */
function holdShownImage(page: Page, strongly = false): Promise<string> {
  return page.evaluate((strongly) => {
    const element = document.querySelector(".image-canvas-guides")!;
    const key = Object.keys(element).find((name) => name.startsWith("__reactFiber$"))!;
    type Fiber = { memoizedProps?: { image?: { source: object } }; return: Fiber | null };
    let fiber = (element as unknown as Record<string, Fiber>)[key] ?? null;
    while (fiber && !fiber.memoizedProps?.image) fiber = fiber.return;
    const source = fiber!.memoizedProps!.image!.source as { width: number; height: number };
    window.shownImage = new WeakRef(source);
    if (strongly) window.keptImage = source;
    return `${source.width}x${source.height}`;
  }, strongly);
}

async function collectGarbage(page: Page): Promise<void> {
  const session = await page.context().newCDPSession(page);
  // Twice: objects with finalisers can take a second collection.
  await session.send("HeapProfiler.collectGarbage");
  await session.send("HeapProfiler.collectGarbage");
  await session.detach();
}

describe("Replace Image", () => {
  test("leaves the first image's bitmap unreachable", async () => {
    const page = await suite.open({ bridge: healthyHost });
    await page.getByRole("button", { name: "English" }).click();
    await page.locator('[data-testid="upload-input"]').setInputFiles(png("first.png", 900, 700));
    await page.waitForSelector('.workspace-columns[data-image-size="900x700"]');
    expect(await holdShownImage(page)).toBe("900x700");

    // Still shown, the image is kept.
    await collectGarbage(page);
    expect(await page.evaluate(() => window.shownImage!.deref() !== undefined)).toBe(true);

    await page.locator('[data-testid="replace-input"]').setInputFiles(png("second.png", 600, 500));
    await page.waitForSelector('.workspace-columns[data-image-size="600x500"]');
    await collectGarbage(page);
    expect(await page.evaluate(() => window.shownImage!.deref() === undefined)).toBe(true);
  });

  test("closes the first image's bitmap at once, without a collection", async () => {
    const page = await suite.open({ bridge: healthyHost });
    await page.getByRole("button", { name: "English" }).click();
    await page.locator('[data-testid="upload-input"]').setInputFiles(png("first.png", 900, 700));
    await page.waitForSelector('.workspace-columns[data-image-size="900x700"]');
    expect(await holdShownImage(page, true)).toBe("900x700");

    await page.locator('[data-testid="replace-input"]').setInputFiles(png("second.png", 600, 500));
    await page.waitForSelector('.workspace-columns[data-image-size="600x500"]');
    // A closed bitmap answers a size of 0 × 0; the one shown now is open.
    await page.waitForFunction(() => window.keptImage!.width === 0);
    expect(await holdShownImage(page)).toBe("600x500");
  });
});
