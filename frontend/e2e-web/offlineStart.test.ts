// The web build started with no server: loaded once, its service worker keeps every file, so
// with the server gone the page loads again from that copy, opens a blot and measures it.
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, expect, test } from "vitest";
import { launchChromiumEngine } from "./chromiumEngine";
import { SAMPLE, SAMPLE_DOTS, SAMPLE_SIZE } from "./journey";
import { countOf, inEnglish, measured, pressButton } from "./pageActions";
import { serveStatic, webBuildFolder, type StaticServer } from "./staticServer";
import type { Engine } from "./webPage";

let server: StaticServer;
let engine: Engine;
beforeAll(async () => {
  server = await serveStatic(webBuildFolder());
  engine = await launchChromiumEngine();
});
afterAll(async () => {
  await engine?.close();
  await server?.close();
});

test("loaded once, the site starts, opens a blot and measures it with the server stopped", async () => {
  const page = await engine.newPage({ viewport: { width: 1440, height: 1600 } });
  try {
    await page.goto(server.url);
    await page.evaluate(async () => void (await navigator.serviceWorker.ready), undefined);
    await page.waitUntil(
      "the service worker to control the page",
      () => navigator.serviceWorker.controller !== null,
      undefined,
    );
    await server.close();
    await expect(fetch(server.url)).rejects.toThrow();

    await page.reload();
    // Every file of the page, the page itself included, came through the service worker.
    const timings = await page.evaluate(
      () =>
        [
          ...performance.getEntriesByType("navigation"),
          ...performance.getEntriesByType("resource"),
        ].map((entry) => ({
          url: entry.name,
          viaWorker: (entry as PerformanceResourceTiming).workerStart > 0,
        })),
      undefined,
    );
    expect(timings.length).toBeGreaterThan(1);
    expect(timings.filter((timing) => !timing.viaWorker)).toEqual([]);

    await inEnglish(page);
    await page.setFiles('[data-testid="upload-input"]', [
      fileURLToPath(new URL(`../../testdata/${SAMPLE}`, import.meta.url)),
    ]);
    await page.waitFor(`.workspace-columns[data-image-size="${SAMPLE_SIZE}"]`);
    await pressButton(page, "Find Array");
    await countOf(page, ".result-row", SAMPLE_DOTS);
    await measured(page);
    const signals = await page.evaluate(
      () =>
        [...document.querySelectorAll(".result-row td:nth-child(3)")].map((cell) =>
          Number(cell.textContent),
        ),
      undefined,
    );
    expect(signals).toHaveLength(SAMPLE_DOTS);
    expect(signals.every((signal) => Number.isFinite(signal))).toBe(true);
    expect(signals.some((signal) => signal > 0)).toBe(true);
  } finally {
    await page.close();
  }
});
