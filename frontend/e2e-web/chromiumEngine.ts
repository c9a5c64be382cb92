// Chromium through playwright-core: Debian's chromium, started as the other browser tests start
// it (e2e/browser.mjs). Each page gets a fresh context, so no storage or service worker carries
// over from one page to the next; the browser is shared.
import { readFileSync } from "node:fs";
import type { Download } from "playwright-core";
import { launchChromium } from "../e2e/browser.mjs";
import { WebPage, type Engine, type PageOptions } from "./webPage";

export async function launchChromiumEngine(): Promise<Engine> {
  const browser = await launchChromium();
  return {
    name: "chromium",
    async newPage({ viewport, initScripts = [] }: PageOptions) {
      const context = await browser.newContext({ viewport, acceptDownloads: true });
      // Requests of the page and of its service worker alike reach the context.
      const urls: string[] = [];
      context.on("request", (request) => urls.push(request.url()));
      for (const script of initScripts) await context.addInitScript(script);
      const page = await context.newPage();
      const errors: string[] = [];
      page.on("pageerror", (error) => errors.push(String(error)));
      const downloads: Download[] = [];
      page.on("download", (download) => downloads.push(download));
      return new WebPage("chromium", {
        goto: async (url) => void (await page.goto(url)),
        reload: async () => void (await page.reload()),
        // Plain JSON in and out: the signature of PageDriver types the call.
        evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
        click: (selector) => page.locator(selector).first().click(),
        setFiles: (selector, paths) => page.locator(selector).first().setInputFiles(paths),
        requestedUrls: () => [...urls],
        pageErrors: () => [...errors],
        savedDownloads: () =>
          Promise.all(
            downloads.map(async (download) => ({
              name: download.suggestedFilename(),
              bytes: readFileSync(await download.path()),
            })),
          ),
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}
