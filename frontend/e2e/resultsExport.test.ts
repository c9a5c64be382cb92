// The export bar in Chromium, on the real workspace and engine: the APA sentence on the
// clipboard with the "Copied" flag, a refused write, and the bytes of the downloaded CSV file.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { openResultsPage, type ResultsPage } from "./resultsFixture";

declare global {
  interface Window {
    /** Writes the refusing clipboard stand-in was asked for. */
    clipboardWrites?: number;
  }
}

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

// Signals 80, 120, 200, 120 and 0: mean 104, population standard deviation √4224.
const APA = "Dot blot analysis: n = 5, Mean signal = 104 ± 64.99";

const exportButton = (r: ResultsPage, name: RegExp) =>
  r.results.locator(".export-bar").getByRole("button", { name });

describe("copy", () => {
  test("Copy APA puts the sentence on the clipboard and reads Copied until 2 s have passed, in both languages", async () => {
    const r = await openResultsPage(suite);
    await r.page.context().grantPermissions(["clipboard-read", "clipboard-write"], {
      origin: new URL(r.page.url()).origin,
    });
    await r.apply("mixed");
    for (const [idle, copied] of [
      ["Copy APA", "Copied"],
      ["複製 APA", "已複製"],
    ] as const) {
      if (idle === "複製 APA") await r.switchLanguage();
      await r.page.evaluate(() => navigator.clipboard.writeText("something else"));
      const button = exportButton(r, /APA|Copied|已複製/);
      expect(await button.textContent()).toBe(idle);
      await button.click();
      await expect.poll(() => button.textContent()).toBe(copied);
      expect(await button.getAttribute("class")).toContain("export-button-copied");
      // English in both languages.
      expect(await r.page.evaluate(() => navigator.clipboard.readText())).toBe(APA);
      await expect.poll(() => button.textContent(), { timeout: 5000 }).toBe(idle);
      expect(await button.getAttribute("class")).not.toContain("export-button-copied");
    }
  });

  test("a refused write leaves the button reading Copy APA", async () => {
    const refuse = (page: Page) =>
      page.addInitScript(() => {
        window.clipboardWrites = 0;
        Object.defineProperty(navigator, "clipboard", {
          value: {
            writeText: () => {
              window.clipboardWrites! += 1;
              return Promise.reject(
                new DOMException("Write permission denied.", "NotAllowedError"),
              );
            },
          },
        });
      });
    const r = await openResultsPage(suite, { beforeStart: refuse });
    await r.apply("mixed");
    const button = exportButton(r, /APA|Copied/);
    await button.click();
    await r.page.waitForFunction(() => window.clipboardWrites === 1);
    // Two frames later the answer has long been handled.
    await r.page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    expect(await button.textContent()).toBe("Copy APA");
  });
});

describe("download", () => {
  async function download(r: ResultsPage, name: RegExp) {
    const [file] = await Promise.all([
      r.page.waitForEvent("download"),
      exportButton(r, name).click(),
    ]);
    return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
  }

  const bom = (text: string) =>
    Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text, "utf8")]);

  test("Download CSV saves quorvel-analysis.csv: a byte-order mark, the English header and no final line feed", async () => {
    const r = await openResultsPage(suite);
    await r.apply("mixed");
    await r.switchLanguage();
    const chinese = await download(r, /^下載 CSV$/);
    expect(chinese.name).toBe("quorvel-analysis.csv");
    expect([...chinese.bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(chinese.bytes.at(-1)).not.toBe(0x0a);
    expect(chinese.bytes).toEqual(
      bom(
        [
          "ROI,Label,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
          "1,,sample,120,80,38040,200,80,40,38040,-25360,0",
          "2,,sample,80,120,25360,200,120,60,25360,-38040,0",
          "3,,standard,0,200,0,200,200,100,0,-63400,100",
          "4,B2,sample,80,120,25360,200,120,60,25360,-38040,0",
          "5,,sample,206.88,0,3310,200,0,0,3310,110,0",
        ].join("\n"),
      ),
    );

    await r.switchLanguage();
    await r.apply("one sample");
    await r.setQuantMode("Optical Density (OD)");
    const od = await download(r, /^Download CSV$/);
    expect(od.name).toBe("quorvel-analysis.csv");
    // The black standard has no OD: its field stays empty between Relative% and RawIntDen.
    expect(od.bytes).toEqual(
      bom(
        [
          "ROI,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,OD,RawIntDen,CTCF,Saturated%",
          "1,standard,0,200,0,200,200,100,,0,-63400,100",
          "2,sample,120,80,38040,200,80,40,0.33,38040,-25360,0",
          "3,standard,80,120,25360,200,120,60,0.5,25360,-38040,0",
        ].join("\n"),
      ),
    );
  });
});
