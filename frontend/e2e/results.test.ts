// The results table in Chromium, on the real workspace and engine: the empty state, the label,
// OD and technical columns, the reading aid, the saturation sign and row selection.
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { isColour } from "./canvasPage";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { openResultsPage, type ResultsPage, type TemplateName } from "./resultsFixture";

const DIAGNOSTIC =
  "Signal is the positive background-corrected value; Relative % is relative to the strongest signal in this batch, not a standard-curve concentration.";
const topList = (names: string) =>
  ` Highest-signal ROIs: ${names}. If they align with visible dark or light dots, treat them as true signal; otherwise check ROI placement, debris, or grid anchoring.`;
const SELECTED = "#d7bc90";
const SAMPLE = "#88e2ff";

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

const toggle = (r: ResultsPage) =>
  r.results.getByRole("button", { name: /technical columns$|技術欄$/ });

describe("empty result list", () => {
  test("an image without ROIs shows only the box that says how to place them, in both languages, and again after Reset", async () => {
    const r = await openResultsPage(suite);
    expect(await r.canvas.isVisible()).toBe(true);
    const onlyTheBox = async (text: string) => {
      expect(await r.results.textContent()).toBe(text);
      for (const role of ["table", "button", "heading", "note"] as const) {
        expect(await r.results.getByRole(role).count(), role).toBe(0);
      }
    };
    await onlyTheBox("No ROIs yet: Find Array, Auto Detect, or click the image");
    await r.switchLanguage();
    await onlyTheBox("尚未放置 ROI：請使用「尋找陣列」、「自動偵測」，或直接點擊影像");
    await r.switchLanguage();

    // The technical-columns flag outlives a stretch without rows.
    await r.apply("mixed");
    await toggle(r).click();
    await r.button("↺ Reset").click();
    await onlyTheBox("No ROIs yet: Find Array, Auto Detect, or click the image");
    await r.apply("unlabelled");
    expect(await toggle(r).getAttribute("aria-expanded")).toBe("true");
  });
});

describe("columns", () => {
  test("one labelled ROI brings the label column, every other ROI shows —; without labels there is none", async () => {
    const r = await openResultsPage(suite);
    await r.apply("mixed");
    expect(await r.headerRow(0)).toEqual(["#", "Label", "Signal", "Relative %", "⚠️", "RawIntDen"]);
    expect(await r.column(1)).toEqual(["1", "2", "3 ★", "4", "5"]);
    expect(await r.column(2)).toEqual(["—", "—", "—", "B2", "—"]);
    // Dots of 120, 80, 0 and 80 on a background of 200, 317 pixels each; the last ROI is mostly background.
    expect(await r.column(3)).toEqual(["80", "120", "200", "120", "0"]);
    expect(await r.column(4)).toEqual(["40%", "60%", "100%", "60%", "0%"]);
    expect(await r.column(6)).toEqual(["38040", "25360", "0", "25360", "3310"]);

    await r.apply("unlabelled");
    expect(await r.headerRow(0)).toEqual(["#", "Signal", "Relative %", "⚠️", "RawIntDen"]);
    expect(await r.column(2)).toEqual(["80", "120"]);
  });

  test("in OD mode the OD column sits between RawIntDen and the technical group; the black dot has no OD", async () => {
    const r = await openResultsPage(suite);
    await r.apply("mixed");
    await toggle(r).click();
    await r.setQuantMode("Optical Density (OD)");
    expect(await r.headerRow(0)).toEqual([
      "#",
      "Label",
      "Signal",
      "Relative %",
      "⚠️",
      "RawIntDen",
      "OD",
      "Technical columns",
    ]);
    // log10(255 / mean) of 120, 80, 0 (none), 80 and 206.875.
    expect(await r.column(7)).toEqual(["0.33", "0.5", "—", "0.5", "0.09"]);
    expect(await r.column(8)).toEqual(["120", "80", "0", "80", "206.88"]);

    await r.setQuantMode("Grayscale");
    expect(await r.headerRow(0)).toEqual([
      "#",
      "Label",
      "Signal",
      "Relative %",
      "⚠️",
      "RawIntDen",
      "Technical columns",
    ]);
  });

  test("the technical group spans four columns; the blank cell before its headers spans 5, 6 or 7", async () => {
    const r = await openResultsPage(suite);
    await r.apply("unlabelled");
    const button = toggle(r);
    expect([await button.textContent(), await button.getAttribute("aria-expanded")]).toEqual([
      "Show technical columns",
      "false",
    ]);
    expect(await r.table.locator("thead tr").count()).toBe(1);
    await button.click();
    expect([await button.textContent(), await button.getAttribute("aria-expanded")]).toEqual([
      "Hide technical columns",
      "true",
    ]);
    const group = r.table.locator("thead th.technical-group");
    expect(await group.getAttribute("id")).toBe(await button.getAttribute("aria-controls"));
    expect(await group.getAttribute("colspan")).toBe("4");

    const cases: [TemplateName, "Grayscale" | "Optical Density (OD)", number][] = [
      ["unlabelled", "Grayscale", 5],
      ["mixed", "Grayscale", 6],
      ["unlabelled", "Optical Density (OD)", 6],
      ["mixed", "Optical Density (OD)", 7],
    ];
    for (const [template, mode, span] of cases) {
      await r.apply(template);
      await r.setQuantMode(mode);
      const blank = r.table.locator("thead tr").nth(1).locator("th").first();
      const label = `${template}, ${mode}`;
      expect(await blank.getAttribute("colspan"), label).toBe(String(span));
      expect(await blank.getAttribute("aria-hidden"), label).toBe("true");
      expect(await blank.textContent(), label).toBe("");
      expect(await r.headerRow(1), label).toEqual(["", "Mean", "Bg", "IntDen", "CTCF"]);
      // Every body row has the basic cells under the blank one and the four technical cells.
      expect(await r.table.locator("tbody tr").first().locator("td").count(), label).toBe(span + 4);
    }
  });
});

describe("reading aid", () => {
  test("standards show ★ and are never named; equal signals keep their table order", async () => {
    const r = await openResultsPage(suite);
    await r.apply("mixed");
    // 3 ★ has the strongest signal; 2 and 4 (labelled B2) are equal at 120, then 1 at 80.
    expect(await r.readingAid()).toBe(DIAGNOSTIC + topList("#2, B2, #1"));
  });

  test.each([
    ["one sample", ["1 ★", "2", "3 ★"], DIAGNOSTIC + topList("#2")],
    ["unlabelled", ["1", "2"], DIAGNOSTIC + topList("#2, #1")],
    ["standards", ["1 ★", "2 ★"], DIAGNOSTIC],
  ] as const)("%s: the ids and the top list", async (template, ids, aid) => {
    const r = await openResultsPage(suite);
    await r.apply(template);
    expect(await r.column(1)).toEqual(ids);
    expect(await r.readingAid()).toBe(aid);
  });
});

test("a saturated row shows ⚠️ with its percentage in the tooltip, in both languages", async () => {
  const r = await openResultsPage(suite);
  await r.apply("mixed");
  const signs = r.table.locator("tbody td.cell-sign");
  // Dark dots saturate at 0: the black dot is, the white pixels in the fifth ROI are not.
  expect(await signs.allTextContents()).toEqual(["", "", "⚠️", "", ""]);
  const sign = signs.nth(2).getByRole("img");
  expect([await sign.getAttribute("title"), await sign.getAttribute("aria-label")]).toEqual([
    "100% saturated",
    "100% saturated",
  ]);
  await r.switchLanguage();
  expect([await sign.getAttribute("title"), await sign.getAttribute("aria-label")]).toEqual([
    "100% 已飽和",
    "100% 已飽和",
  ]);
});

test("a click, Enter or Space on a row selects its ROI; the keys do not scroll the page", async () => {
  // Short enough that the page scrolls.
  const r = await openResultsPage(suite, { viewport: { width: 1440, height: 600 } });
  await r.apply("unlabelled");
  /** How the outline of the ROI at (x, 60) is drawn. */
  const outline = async (x: number) => {
    const pixel = await r.imagePixel(x + 10, 60);
    return isColour(pixel, SELECTED) ? "selected" : isColour(pixel, SAMPLE) ? "sample" : "other";
  };
  const rows = r.table.locator("tbody tr");
  expect(
    await rows.evaluateAll((list) =>
      list.map((row) => [row.getAttribute("aria-label"), row.tabIndex]),
    ),
  ).toEqual([
    ["Sample ROI 1", 0],
    ["Sample ROI 2", 0],
  ]);

  for (const [key, row, selectedX, otherX] of [
    ["Space", 1, 140, 60],
    ["Enter", 0, 60, 140],
  ] as const) {
    await rows.nth(row).focus();
    const before = await r.page.evaluate(() => window.scrollY);
    // There is room below, so a Space that got through would scroll.
    expect(
      await r.page.evaluate(() => document.documentElement.scrollHeight - window.innerHeight),
      key,
    ).toBeGreaterThan(before + 100);
    await r.page.keyboard.press(key);
    await expect.poll(() => outline(selectedX), { message: key }).toBe("selected");
    expect(await outline(otherX), key).toBe("sample");
    expect(await r.page.evaluate(() => window.scrollY), key).toBe(before);
  }
  await rows.nth(1).click();
  await expect.poll(() => outline(140)).toBe("selected");
});
