// Firefox ESR through puppeteer-core over WebDriver BiDi: Debian's firefox-esr, headless, with
// a fresh profile that makes no request beyond loopback (firefoxPrefs.ts). Each page gets a
// fresh browser context, so no storage carries over; the browser is shared.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer, { type ElementHandle, type HTTPRequest } from "puppeteer-core";
import { firefoxPrefs } from "./firefoxPrefs";
import { WebPage, type Engine, type LaunchOptions, type PageOptions } from "./webPage";

/** `outsideProxy`: where requests beyond loopback go (see firefoxPrefs.ts). */
export async function launchFirefoxEngine({ outsideProxy }: LaunchOptions = {}): Promise<Engine> {
  const downloads = mkdtempSync(join(tmpdir(), "quorvel-firefox-downloads-"));
  // puppeteer-core makes a new profile folder for each launch and removes it at the end.
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: "/usr/bin/firefox-esr",
    headless: true,
    extraPrefsFirefox: firefoxPrefs(downloads, outsideProxy),
    // Release builds ignore the remote settings server of the preferences unless told to heed it.
    env: { ...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: "1" },
  });
  return {
    name: "firefox",
    async newPage({ viewport, initScripts = [] }: PageOptions) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      const urls: string[] = [];
      page.on("request", (request: HTTPRequest) => void urls.push(request.url()));
      const errors: string[] = [];
      page.on("pageerror", (error: unknown) => void errors.push(String(error)));
      for (const script of initScripts) await page.evaluateOnNewDocument(script);
      return new WebPage("firefox", {
        goto: async (url) => void (await page.goto(url, { waitUntil: "load" })),
        reload: async () => void (await page.reload({ waitUntil: "load" })),
        // Plain JSON in and out: the signature of PageDriver types the call.
        evaluate: (fn, arg) => page.evaluate(fn as never, arg) as never,
        click: (selector) => page.click(selector),
        async setFiles(selector, paths) {
          const input = (await page.$(selector)) as ElementHandle<HTMLInputElement> | null;
          if (!input) throw new Error(`firefox: no ${selector}`);
          await input.uploadFile(...paths);
        },
        requestedUrls: () => [...urls],
        pageErrors: () => [...errors],
        close: () => context.close(),
      });
    },
    async close() {
      await browser.close();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}
