// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { QuantMode, Roi, RoiResult } from "../engine-facade/types";
import { LanguageContext, type Language } from "../texts";
import { renderInLanguage } from "./renderInLanguage.fixture";
import { ResultsPanel, type ResultsPanelProps } from "./ResultsPanel";
import { resultRow } from "../experiment/resultRow.fixture";

afterEach(cleanup);

function panel(props: Partial<ResultsPanelProps>, language: Language = "en") {
  const onSelectRow = vi.fn();
  const all: ResultsPanelProps = { rows: [resultRow({ id: 1 })], rois: [], onSelectRow, ...props };
  const view = renderInLanguage(language, <ResultsPanel {...all} />);
  return { ...view, onSelectRow };
}

const table = () => screen.getByRole("table");
const headerRows = () =>
  within(table())
    .getAllByRole("row")
    .filter((row) => row.closest("thead"));
const bodyRows = () =>
  within(table())
    .getAllByRole("row")
    .filter((row) => row.closest("tbody"));
/** Visible header labels of the first header row, left to right. */
const headerLabels = (row = headerRows()[0]!) =>
  [...row.querySelectorAll("th")].map((th) => th.querySelector(".header-label")?.textContent ?? "");
const cellTexts = (row: HTMLElement) => [...row.querySelectorAll("td")].map((td) => td.textContent);
const toggle = () =>
  screen.getByRole("button", { name: /^(Show|Hide) technical columns$|^(顯示|收合)技術欄$/ });

describe("empty result list", () => {
  it.each([
    ["en", "No image loaded"],
    ["zh-TW", "尚未載入影像"],
  ] as const)("shows only the no-image box (%s)", (language, text) => {
    const { container } = panel(
      { rows: [], rois: [{ id: 1, label: "A1" }], quantMode: "od" },
      language,
    );
    expect(container.textContent).toBe(text);
    expect(screen.queryByRole("table")).toBeNull();
    expect(screen.queryByRole("button")).toBeNull();
    expect(screen.queryByRole("heading")).toBeNull();
    expect(screen.queryByRole("note")).toBeNull();
  });
});

describe("heading and definitions", () => {
  it("shows the title and the two definitions with a full-width colon", () => {
    panel({}, "zh-TW");
    expect(screen.getByRole("heading").textContent).toBe("量化結果");
    const note = screen.getAllByRole("note")[0]!;
    const lines = [...note.children].map((line) => line.textContent);
    expect(lines[0]).toMatch(/^訊號：這是背景校正後的正訊號/);
    expect(lines[1]).toMatch(/^相對%：這是相對本批最強校正訊號的百分比/);
    expect(note.querySelectorAll("strong")).toHaveLength(2);
  });
});

describe("columns", () => {
  const rois: Pick<Roi, "id" | "label">[] = [
    { id: 1 },
    { id: 2, label: "B7" },
    { id: 3, label: "" },
  ];
  const rows = [
    resultRow({ id: 1, od: 0.5 }),
    resultRow({ id: 2, od: undefined }),
    resultRow({ id: 3, od: Math.fround(0.0004) }),
  ];

  it.each([
    ["grayscale without labels", [], "grayscale", ["#", "Signal", "Relative %", "⚠️", "RawIntDen"]],
    [
      "with a single label",
      rois,
      "grayscale",
      ["#", "Label", "Signal", "Relative %", "⚠️", "RawIntDen"],
    ],
    ["OD after RawIntDen", [], "od", ["#", "Signal", "Relative %", "⚠️", "RawIntDen", "OD"]],
    ["labels and OD", rois, "od", ["#", "Label", "Signal", "Relative %", "⚠️", "RawIntDen", "OD"]],
  ] as const)("%s", (_, rois, quantMode, expected) => {
    panel({ rows, rois, quantMode });
    expect(headerLabels()).toEqual(expected);
    expect(bodyRows().map((row) => row.querySelectorAll("td").length)).toEqual([
      expected.length,
      expected.length,
      expected.length,
    ]);
  });

  it("shows labels, with an em dash for unlabelled ROIs, and OD with a dash where it is absent", () => {
    panel({ rows, rois, quantMode: "od" });
    expect(bodyRows().map((row) => cellTexts(row)[1])).toEqual(["—", "B7", "—"]);
    expect(bodyRows().map((row) => cellTexts(row).at(-1))).toEqual(["0.5", "—", "4.000e-4"]);
  });

  it("uses the Chinese header labels, keeping the fixed ones", () => {
    panel({ rows, rois, quantMode: "od" }, "zh-TW");
    expect(headerLabels()).toEqual(["#", "標籤", "訊號", "相對%", "⚠️", "RawIntDen", "OD"]);
  });

  it("writes cells in the result format, marks standards and adds % to the relative value", () => {
    panel({
      rows: [
        resultRow({
          id: 4,
          type: "standard",
          corrected: 1234.567,
          relativePercent: 100,
          rawIntDen: Math.fround(2.675),
        }),
        resultRow({ id: 9, corrected: -0.004, relativePercent: 0.0004, rawIntDen: 3 }),
      ],
    });
    expect(bodyRows().map(cellTexts)).toEqual([
      ["4 ★", "1234.57", "100%", "", "2.67"],
      ["9", "0", "4.000e-4%", "", "3"],
    ]);
    expect(bodyRows()[0]!.querySelector("td .roi-id-standard")).not.toBeNull();
    expect(bodyRows()[1]!.querySelector("td .roi-id-sample")).not.toBeNull();
  });

  it("aligns text columns left and numbers right", () => {
    panel({ rows, rois });
    const classes = [...bodyRows()[0]!.querySelectorAll("td")].map(
      (td) => td.className.split(" ")[0],
    );
    expect(classes).toEqual([
      "cell-text",
      "cell-text",
      "cell-number",
      "cell-number",
      "cell-sign",
      "cell-number",
    ]);
  });

  it.each([
    ["en", "12.5% saturated"],
    ["zh-TW", "12.5% 已飽和"],
  ] as const)("shows the saturation sign with its percentage (%s)", (language, tooltip) => {
    panel(
      {
        rows: [
          resultRow({ id: 1, saturated: true, saturatedPercent: 12.5 }),
          resultRow({ id: 2, saturatedPercent: 3 }),
        ],
      },
      language,
    );
    const [saturated, unsaturated] = bodyRows().map((row) => row.querySelectorAll("td")[3]!);
    const sign = within(saturated!).getByRole("img");
    expect(sign.textContent).toBe("⚠️");
    expect(sign.getAttribute("title")).toBe(tooltip);
    expect(sign.getAttribute("aria-label")).toBe(tooltip);
    expect(unsaturated!.textContent).toBe("");
  });
});

describe("technical columns", () => {
  it.each([
    ["basic columns only", [], "grayscale", 5],
    ["with labels", [{ id: 1, label: "A1" }], "grayscale", 6],
    ["with labels and OD", [{ id: 1, label: "A1" }], "od", 7],
  ] as const)(
    "open a group of four and a blank cell spanning the %s (%i)",
    (_, rois, quantMode, span) => {
      panel({ rois, quantMode });
      expect(headerRows()).toHaveLength(1);
      expect(toggle().getAttribute("aria-expanded")).toBe("false");
      expect(toggle().textContent).toBe("Show technical columns");

      fireEvent.click(toggle());
      expect(toggle().getAttribute("aria-expanded")).toBe("true");
      expect(toggle().textContent).toBe("Hide technical columns");

      const [first, second] = headerRows();
      const group = first!.querySelector("th:last-child")!;
      expect(group.getAttribute("colspan")).toBe("4");
      expect(group.querySelector(".header-label")!.textContent).toBe("Technical columns");
      expect(toggle().getAttribute("aria-controls")).toBe(group.id);

      const blank = second!.querySelector("th")!;
      expect(blank.getAttribute("colspan")).toBe(String(span));
      expect(blank.getAttribute("aria-hidden")).toBe("true");
      expect(blank.textContent).toBe("");
      expect(headerLabels(second).slice(1)).toEqual(["Mean", "Bg", "IntDen", "CTCF"]);

      const cells = [...bodyRows()[0]!.querySelectorAll("td")];
      expect(cells).toHaveLength(span + 4);
      expect(
        cells.slice(span).map((td) => [td.textContent, td.classList.contains("cell-technical")]),
      ).toEqual([
        ["180", true],
        ["220", true],
        ["56520", true],
        ["12560", true],
      ]);
    },
  );

  it("keeps the flag through an empty result list and a language change", () => {
    const { rerender, onSelectRow } = panel({});
    fireEvent.click(toggle());
    rerender(<ResultsPanel rows={[]} rois={[]} onSelectRow={onSelectRow} />);
    expect(screen.queryByRole("table")).toBeNull();
    rerender(<ResultsPanel rows={[resultRow({ id: 2 })]} rois={[]} onSelectRow={onSelectRow} />);
    expect(toggle().getAttribute("aria-expanded")).toBe("true");
    expect(headerRows()).toHaveLength(2);
  });

  it("names the toggle in Chinese", () => {
    panel({}, "zh-TW");
    expect(toggle().textContent).toBe("顯示技術欄");
    fireEvent.click(toggle());
    expect(toggle().textContent).toBe("收合技術欄");
  });
});

describe("explanation markers", () => {
  it("follow every header and open their tooltip above it on focus or hover", () => {
    panel({ rois: [{ id: 1, label: "A1" }], quantMode: "od" });
    fireEvent.click(toggle());
    const names = within(table())
      .getAllByRole("button")
      .map((button) => button.getAttribute("aria-label"));
    expect(names).toEqual([
      "# description",
      "Label description",
      "Signal description",
      "Relative % description",
      "⚠️ description",
      "RawIntDen description",
      "OD description",
      "Technical columns description",
      "Mean description",
      "Bg description",
      "IntDen description",
      "CTCF description",
    ]);

    const signal = within(table()).getByRole("button", { name: "Signal description" });
    const tooltip = document.getElementById(signal.getAttribute("aria-describedby")!)!;
    expect(tooltip.textContent).toMatch(/^This is the positive background-corrected signal/);
    expect(tooltip.dataset.placement).toBe("above");
    expect(tooltip.hidden).toBe(true);
    fireEvent.focus(signal);
    expect(tooltip.hidden).toBe(false);
    fireEvent.blur(signal);
    expect(tooltip.hidden).toBe(true);
    fireEvent.mouseEnter(signal);
    expect(tooltip.hidden).toBe(false);
    fireEvent.mouseLeave(signal);
    expect(tooltip.hidden).toBe(true);
  });

  it.each([
    [false, /at 255/],
    [true, /raw scan's range runs out: at its ceiling for light dots, at 0 for dark dots/],
  ])("say where a pixel saturates (raw scan: %s)", (rawScan, text) => {
    panel({ rawScan });
    const sign = within(table()).getByRole("button", { name: "⚠️ description" });
    expect(document.getElementById(sign.getAttribute("aria-describedby")!)!.textContent).toMatch(
      text,
    );
  });

  it("name themselves with the Chinese word for description", () => {
    panel({}, "zh-TW");
    expect(within(table()).getByRole("button", { name: "訊號 說明" })).toBeTruthy();
  });
});

describe("rows", () => {
  const rows: RoiResult[] = [resultRow({ id: 5 }), resultRow({ id: 2, type: "standard" })];

  it.each(["en", "zh-TW"] as const)("are focusable and named in English (%s)", (language) => {
    panel({ rows }, language);
    expect(bodyRows().map((row) => [row.getAttribute("aria-label"), row.tabIndex])).toEqual([
      ["Sample ROI 5", 0],
      ["Standard ROI 2", 0],
    ]);
  });

  it("keep the order they were given", () => {
    panel({
      rows: [
        resultRow({ id: 3, corrected: 1 }),
        resultRow({ id: 1, corrected: 9 }),
        resultRow({ id: 2, corrected: 5 }),
      ],
    });
    expect(bodyRows().map((row) => row.getAttribute("aria-label"))).toEqual([
      "Sample ROI 3",
      "Sample ROI 1",
      "Sample ROI 2",
    ]);
  });

  it("select their ROI on click", () => {
    const { onSelectRow } = panel({ rows });
    fireEvent.click(bodyRows()[1]!.querySelector("td:nth-child(3)")!);
    expect(onSelectRow).toHaveBeenCalledExactlyOnceWith(2);
  });

  it.each([
    ["Enter", "Enter"],
    ["Space", " "],
  ])("select their ROI on %s without the key's default action", (_, key) => {
    const { onSelectRow } = panel({ rows });
    const row = bodyRows()[0]!;
    row.focus();
    const notPrevented = fireEvent.keyDown(row, { key });
    expect(notPrevented).toBe(false);
    expect(onSelectRow).toHaveBeenCalledExactlyOnceWith(5);
  });

  it("follow every change of their values, labels, language, columns and handler", () => {
    const second = { id: 2, corrected: 2, saturated: true, saturatedPercent: 7 };
    const { rerender } = panel({
      rows: [resultRow({ id: 1, corrected: 1 }), resultRow(second)],
      rois: [{ id: 1 }, { id: 2 }],
    });
    const onSelectRow = vi.fn();
    // New row objects each time, as every quantification delivers them.
    const next = (
      language: Language,
      corrected: number,
      label?: string,
      changes: Partial<RoiResult> = {},
      quantMode: QuantMode = "grayscale",
    ) =>
      rerender(
        <LanguageContext.Provider value={language}>
          <ResultsPanel
            rows={[resultRow({ id: 1, corrected }), resultRow({ ...second, ...changes })]}
            rois={[{ id: 1 }, { id: 2, label }]}
            quantMode={quantMode}
            onSelectRow={onSelectRow}
          />
        </LanguageContext.Provider>,
      );
    next("en", 3);
    expect(cellTexts(bodyRows()[0]!)[1]).toBe("3");
    next("en", 3, "B2");
    expect(cellTexts(bodyRows()[1]!)[1]).toBe("B2");
    next("zh-TW", 3, "B2");
    expect(within(bodyRows()[1]!).getByRole("img").getAttribute("title")).toBe("7% 已飽和");
    next("zh-TW", 3, "B2", { type: "standard", saturated: false, od: 0.5 }, "od");
    const cells = cellTexts(bodyRows()[1]!);
    expect([cells[0], cells[1], cells[4], cells.at(-1)]).toEqual(["2 ★", "B2", "", "0.5"]);
    fireEvent.click(toggle());
    expect(bodyRows()[1]!.querySelectorAll("td")).toHaveLength(cells.length + 4);
    fireEvent.click(bodyRows()[1]!);
    expect(onSelectRow).toHaveBeenCalledExactlyOnceWith(2);
  });

  it("ignore other keys", () => {
    const { onSelectRow } = panel({ rows });
    expect(fireEvent.keyDown(bodyRows()[0]!, { key: "a" })).toBe(true);
    expect(onSelectRow).not.toHaveBeenCalled();
  });
});

describe("reading aid", () => {
  const readingAid = () => screen.getAllByRole("note")[1]!.textContent;

  it("names the three strongest samples by label or number, never a standard", () => {
    panel({
      rows: [
        resultRow({ id: 1, corrected: 10 }),
        resultRow({ id: 2, corrected: 99, type: "standard" }),
        resultRow({ id: 3, corrected: 30 }),
        resultRow({ id: 4, corrected: 30 }),
        resultRow({ id: 5, corrected: 20 }),
      ],
      rois: [{ id: 4, label: "A4" }],
    });
    expect(readingAid()).toBe(
      "Signal is the positive background-corrected value; Relative % is relative to the strongest signal in this batch, not a standard-curve concentration." +
        " Highest-signal ROIs: #3, A4, #5. If they align with visible dark or light dots, treat them as true signal; otherwise check ROI placement, debris, or grid anchoring.",
    );
  });

  it("composes the Chinese sentence", () => {
    panel(
      { rows: [resultRow({ id: 1, corrected: 1 }), resultRow({ id: 2, corrected: 2 })] },
      "zh-TW",
    );
    expect(readingAid()).toBe(
      "訊號是背景校正後的正訊號；相對%是相對本批最強訊號，不是標準曲線濃度。" +
        " 目前訊號最高的 ROI：#2, #1。若這些 ROI 對準可見深色或亮色斑點，應判讀為真實訊號；若沒有對準，請檢查 ROI 位置、沾污或格線兩點定位。",
    );
  });

  it("is the diagnostic sentence alone when every row is a standard", () => {
    panel({ rows: [resultRow({ id: 1, type: "standard" })] });
    expect(readingAid()).toBe(
      "Signal is the positive background-corrected value; Relative % is relative to the strongest signal in this batch, not a standard-curve concentration.",
    );
  });
});

describe("while the rows are being measured", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ["en", "Measuring…", "Computing the rolling-ball background…"],
    ["zh-TW", "計算中…", "正在計算滾球背景…"],
  ] as const)(
    "the table stays, busy, and a quiet note appears once it lasts (%s)",
    (language, measuring, making) => {
      vi.useFakeTimers();
      const { rerender } = panel({ measuring: true }, language);
      expect(screen.getByRole("region").getAttribute("aria-busy")).toBe("true");
      expect(bodyRows()).toHaveLength(1);
      const notes = () =>
        screen
          .getAllByRole("status")
          .map((status) => status.textContent)
          .join("");
      expect(notes()).toBe("");
      act(() => vi.advanceTimersByTime(150));
      expect(notes()).toBe(measuring);
      // A surface being made is long work: its progress shows after 300 ms instead.
      rerender(
        <ResultsPanel
          rows={[]}
          rois={[{ id: 1 }]}
          onSelectRow={() => {}}
          measuring
          makingSurface
        />,
      );
      act(() => vi.advanceTimersByTime(300));
      expect(notes()).toBe(making);
      expect(screen.getByRole("progressbar", { name: making })).toBeTruthy();
    },
  );
});

describe("the note of a processed copy", () => {
  const note = () =>
    screen.queryAllByRole("note").find((element) => element.matches(".results-processed-copy"));

  it.each([
    [
      "jpeg",
      "en",
      /^These numbers come from a processed copy: JPEG is lossy compression\..*\(TIFF\)/,
    ],
    ["stretched", "en", /^These numbers come from a processed copy: gray levels are missing/],
    ["jpeg", "zh-TW", /^這些數值來自處理過的影像副本：JPEG 是失真壓縮。.*（TIFF）/],
    ["stretched", "zh-TW", /^這些數值來自處理過的影像副本：灰階層級有缺漏/],
  ] as const)("for a %s copy says so (%s)", (processedCopy, language, text) => {
    panel({ processedCopy }, language);
    expect(note()?.textContent).toMatch(text);
  });

  it.each([
    ["a raw scan", { rawScan: true }],
    ["an 8-bit image with all its levels", { processedCopy: null }],
    ["an image whose encoding is not known yet", {}],
  ] as const)("is not shown for %s", (_name, props) => {
    panel(props);
    expect(note()).toBeUndefined();
    expect(document.body.textContent).not.toMatch(/processed copy|TIFF/);
  });
});
