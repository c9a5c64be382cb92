// A newer web build put on the server: the running page keeps its version and hears that a newer
// one is ready; the next start takes it and says so. While another page of the site still runs
// the old copy, the newer one waits, since taking over would delete that page's files.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { execFileSync } from "node:child_process";
import type { BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../e2e/browser.mjs";
import { serveStatic, webBuildFolder, type StaticServer } from "./staticServer";

const WORKER_SOURCE = new URL("../web/serviceWorker.js", import.meta.url).pathname;
const WORKER_WRITER = new URL("../../scripts/write-service-worker.mjs", import.meta.url).pathname;

/** The name of the page's main script, which names the build it runs. */
const mainScript = (page: Page) =>
  page.evaluate(() => document.querySelector<HTMLScriptElement>("script[type=module]")!.src);

const notice = (page: Page) =>
  page.evaluate(() => document.querySelector(".version-notice")?.textContent ?? "");

/** The same build under another main-script name: what the browser sees of a new version. */
function makeNextBuild(from: string, to: string): void {
  cpSync(from, to, { recursive: true });
  const html = readFileSync(join(to, "index.html"), "utf8");
  const main = /assets\/(index-[^"]+)\.js/.exec(html)![1]!;
  cpSync(join(to, "assets", `${main}.js`), join(to, "assets", `${main}-next.js`));
  writeFileSync(join(to, "index.html"), html.replace(`${main}.js`, `${main}-next.js`));
  execFileSync("node", [WORKER_WRITER, WORKER_SOURCE, to]);
}

function publish(build: string, site: string): void {
  for (const entry of readdirSync(site)) rmSync(join(site, entry), { recursive: true });
  cpSync(build, site, { recursive: true });
}

async function controlledStart(context: BrowserContext, url: string): Promise<Page> {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.waitForSelector(".workbench");
  return page;
}

describe("a newer web build", () => {
  let work: string;
  let site: string;
  let server: StaticServer;
  let session: BrowserSession;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), "quorvel-web-update-"));
    site = join(work, "site");
    cpSync(webBuildFolder(), join(work, "v1"), { recursive: true });
    makeNextBuild(join(work, "v1"), join(work, "v2"));
    cpSync(join(work, "v1"), site, { recursive: true });
    server = await serveStatic(site);
    session = await launchBrowser();
  });

  afterAll(async () => {
    await session?.close();
    await server?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it("waits while another page runs the old copy, then is taken at the next start", async () => {
    const first = await controlledStart(session.context, server.url);
    const v1 = await mainScript(first);
    expect(await notice(first)).toBe("");

    publish(join(work, "v2"), site);
    const other = await controlledStart(session.context, server.url);
    // The page keeps running the copy it started with and hears of the newer one.
    await other.waitForSelector(".version-notice");
    expect(await notice(other)).toContain("下次開啟時使用");
    expect(await mainScript(other)).toBe(v1);

    // Starting again while the first page is open: the newer version still waits.
    await other.reload();
    await other.waitForSelector(".workbench");
    expect(await mainScript(other)).toBe(v1);

    // The last page of the site starts again: the newer version takes over, and says so.
    // The last page of the site starts again: the newer version takes over, and says so. A page
    // just closed can still count as open for a moment, so that start may keep the old copy;
    // one of the next few does not.
    await first.close();
    let taken = false;
    for (let start = 0; start < 5 && !taken; start++) {
      await other.reload();
      // Waiting survives the page's own reload into the newer copy.
      taken = await other
        .waitForFunction(
          (old) => {
            const script = document.querySelector<HTMLScriptElement>("script[type=module]");
            return script !== null && script.src !== old && document.querySelector(".workbench");
          },
          v1,
          { timeout: 5000 },
        )
        .then(
          () => true,
          () => false,
        );
    }
    expect(await mainScript(other)).toContain("-next.js");
    await other.waitForSelector(".version-notice");
    expect(await notice(other)).toContain("已更新至");
  });
});
