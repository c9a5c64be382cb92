// @vitest-environment jsdom
// The plot modules write text without a DOM; here the text is parsed as XML, as a browser or an
// image viewer would read the downloaded file.
import { describe, expect, it } from "vitest";
import { dotPlotSvg, type DotPlotTexts } from "./dotPlotSvg";
import { experimentRow, signalRows } from "./experimentRow.fixture";
import { summarizeGroups } from "./groupSummary";
import { DARK_PLOT_THEME, LIGHT_PLOT_THEME } from "./plotTheme";
import { fitStandardCurve, type StandardCurve } from "./standardCurve";
import { standardCurveSvg } from "./standardCurveSvg";
import { escapeXml } from "./svgMarkup";

function parse(svg: string): Document {
  const document = new DOMParser().parseFromString(svg, "image/svg+xml");
  expect(document.getElementsByTagName("parsererror")).toHaveLength(0);
  expect(svg).not.toMatch(/NaN|Infinity|undefined/);
  return document;
}

const texts: DotPlotTexts = {
  title: "Signal by group",
  valueAxis: "Signal",
  saturated: "saturated",
  meanAndSd: "mean ± SD",
};

describe("escapeXml", () => {
  it("escapes the five characters that XML reserves", () => {
    expect(escapeXml(`<a href="x">Tom & Jerry's</a>`)).toBe(
      "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;",
    );
  });
});

describe("dotPlotSvg", () => {
  const rows = [
    ...signalRows("WT", [18, 20, 22], 1),
    experimentRow({ id: 4, group: `ASO <"Cntrl"> & co` }, { corrected: 120, saturated: true }),
    experimentRow({ id: 5, group: `ASO <"Cntrl"> & co` }, { corrected: 140 }),
    ...signalRows("one", [60], 6),
  ];
  const table = summarizeGroups(rows, ["WT", `ASO <"Cntrl"> & co`, "one", "empty"], "signal");

  it("draws every ROI as a point, saturated ones as rings", () => {
    const svg = parse(dotPlotSvg(table, { texts }));
    const points = [...svg.querySelectorAll("circle.point")];
    expect(points.map((point) => point.getAttribute("data-roi"))).toEqual([
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
    ]);
    expect(
      points
        .filter((point) => point.classList.contains("saturated"))
        .map((point) => point.getAttribute("data-roi")),
    ).toEqual(["4"]);
    expect(svg.querySelector(".legend")!.textContent).toBe("mean ± SDsaturated");
  });

  it("draws a mean bar for groups with values and SD whiskers only where an SD exists", () => {
    const svg = parse(dotPlotSvg(table, { texts }));
    const groups = [...svg.querySelectorAll("g.group")];
    expect(groups.map((group) => group.getAttribute("data-group"))).toEqual([
      "WT",
      `ASO <"Cntrl"> & co`,
      "one",
      "empty",
    ]);
    expect(
      groups.map((group) => [
        group.querySelectorAll(".mean").length,
        group.querySelectorAll(".sd").length,
      ]),
    ).toEqual([
      [1, 1],
      [1, 1],
      [1, 0],
      [0, 0],
    ]);
  });

  it("places the points and the mean by value: higher values higher up", () => {
    const svg = parse(dotPlotSvg(table, { texts }));
    const heightOf = (id: string) =>
      Number(svg.querySelector(`circle[data-roi="${id}"]`)!.getAttribute("cy"));
    expect(heightOf("1")).toBeGreaterThan(heightOf("2"));
    expect(heightOf("2")).toBeGreaterThan(heightOf("5"));
    const wtMean = svg.querySelector('g.group[data-group="WT"] .mean')!;
    expect(Number(wtMean.getAttribute("y1"))).toBe(heightOf("2"));
  });

  it("writes the group names, n, the axis title and round tick values as text", () => {
    const svg = parse(dotPlotSvg(table, { texts }));
    const allText = [...svg.querySelectorAll("text")].map((text) => text.textContent);
    expect(allText).toEqual(
      expect.arrayContaining([
        "Signal by group",
        "Signal",
        "WT",
        "n = 3",
        `ASO <"Cntrl"> & co`,
        "n = 2",
        "empty",
        "n = 0",
        "0",
        "140",
      ]),
    );
    expect(svg.querySelector("title")!.textContent).toBe("Signal by group");
  });

  it("turns long names and keeps their count beside them when the width is fixed", () => {
    const svg = parse(dotPlotSvg(table, { texts, width: 320 }));
    const allText = [...svg.querySelectorAll("text")].map((text) => text.textContent);
    expect(allText).toEqual(
      expect.arrayContaining(["WT (n = 3)", `ASO <"Cntrl"> & co (n = 2)`, "empty (n = 0)"]),
    );
  });

  it("uses the colours of the theme it is given", () => {
    const light = dotPlotSvg(table, { texts, theme: LIGHT_PLOT_THEME });
    const dark = dotPlotSvg(table, { texts, theme: DARK_PLOT_THEME });
    expect(light).toContain(LIGHT_PLOT_THEME.background);
    expect(light).not.toContain(DARK_PLOT_THEME.point);
    expect(dark).toContain(DARK_PLOT_THEME.background);
    expect(dark).toContain(DARK_PLOT_THEME.saturated);
  });

  it.each([
    ["8-bit signals", [18, 140], 72],
    ["a raw scan's CTCF", [-1.2e12, 9.5e11], 24 + "-1200000000000".length * 7 + 6],
  ])("leaves room at the left for the longest value label (%s)", (_, values, left) => {
    const big = summarizeGroups(signalRows("WT", values, 1), ["WT"], "signal");
    const svg = parse(dotPlotSvg(big, { texts }));
    const labels = [...svg.querySelectorAll(".value-axis text[text-anchor='end']")];
    expect(labels.length).toBeGreaterThan(1);
    for (const label of labels) expect(label.getAttribute("x")).toBe(String(left - 6));
    expect(svg.querySelector(".value-axis line")!.getAttribute("x1")).toBe(String(left));
  });

  it("draws a table without groups as an empty plot, not an error", () => {
    const svg = parse(dotPlotSvg(summarizeGroups([], [], "signal"), { texts }));
    expect(svg.querySelectorAll("circle.point")).toHaveLength(0);
  });
});

describe("standardCurveSvg", () => {
  function curve(model: "linear" | "four-parameter-logistic"): StandardCurve {
    const points = [0, 1, 2, 4, 8, 16].map((amount, index) => ({
      id: index + 1,
      amount,
      value: 5 + (100 * amount) / (amount + 3),
    }));
    const outcome = fitStandardCurve(points, model);
    if (!outcome.ok) throw new Error(outcome.reason);
    return outcome.curve;
  }
  const curveTexts = { title: "Standard curve", amount: "Amount", unit: "ng", value: "Signal" };

  it.each(["linear", "four-parameter-logistic"] as const)(
    "draws the %s fit through its standards",
    (model) => {
      const fitted = curve(model);
      const svg = parse(standardCurveSvg(fitted, { texts: curveTexts }));
      expect(
        [...svg.querySelectorAll("circle.standard")].map((point) => point.getAttribute("data-roi")),
      ).toEqual(["1", "2", "3", "4", "5", "6"]);
      expect(svg.querySelector("path.curve")!.getAttribute("d")).toMatch(
        /^M[\d.]+ [\d.]+(L[\d.]+ [\d.]+){200}$/,
      );
      const allText = [...svg.querySelectorAll("text")].map((text) => text.textContent);
      expect(allText).toEqual(
        expect.arrayContaining([
          "Amount (ng)",
          "Signal",
          "Standard curve",
          `R² = ${fitted.rSquared.toFixed(4)}`,
          "0",
          "20",
        ]),
      );
    },
  );

  it("writes an R² just below 1 with the digit that tells it from 1", () => {
    const svg = parse(
      standardCurveSvg({ ...curve("linear"), rSquared: 0.99997 }, { texts: curveTexts }),
    );
    const allText = [...svg.querySelectorAll("text")].map((text) => text.textContent);
    expect(allText).toContain("R² = 0.99997");
  });

  it("leaves the unit out of the axis title when there is none, and escapes texts", () => {
    const svg = parse(
      standardCurveSvg(curve("linear"), {
        texts: { ...curveTexts, unit: "", amount: "Amount <µg & ng>" },
        theme: DARK_PLOT_THEME,
      }),
    );
    expect([...svg.querySelectorAll("text")].map((text) => text.textContent)).toContain(
      "Amount <µg & ng>",
    );
  });
});
