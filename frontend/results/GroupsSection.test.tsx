// @vitest-environment jsdom
// The groups in the results area: the summary table with its reasons instead of numbers, the
// quantity and reference pickers, the ways to form and rename groups, and the exports built on them.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Roi } from "../engine-facade/types";
import { pValueField } from "../experiment/groupsCsv";
import { summarizeGroups } from "../experiment/groupSummary";
import { LanguageContext, type Language } from "../texts";
import { experimentRows } from "../experiment/experimentRows";
import {
  Harness,
  memberResult as result,
  memberRoi as sample,
  type HarnessProps,
  type Member,
} from "./experimentHarness.fixture";
import { renderInLanguage } from "./renderInLanguage.fixture";
import { ResultsPanel } from "./ResultsPanel";

const downloads = vi.hoisted(() => [] as { name: string; text: string; type: string }[]);
vi.mock("../services/downloadFile", () => ({
  offerDownload: (bytes: Uint8Array, name: string, type: string) =>
    downloads.push({
      name,
      type,
      text: new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes),
    }),
}));

// The whole results area is drawn for each step; on a busy machine that takes seconds.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  downloads.length = 0;
  Reflect.deleteProperty(navigator, "clipboard");
});

// WT 10, 12, 14 (mean 12, SD 2); KO 20, 24, 28 (mean 24, SD 4); Solo a single 30; Empty none.
const MAIN: Member[] = [
  ...[10, 12, 14].map((signal, i) => ({ id: i + 1, group: "WT", label: `A${i + 1}`, signal })),
  ...[20, 24, 28].map((signal, i) => ({ id: i + 4, group: "KO", label: `B${i + 1}`, signal })),
  { id: 7, group: "Solo", label: "C1", signal: 30 },
];
const MAIN_ORDER = ["WT", "KO", "Solo", "Empty"];

function show(props: HarnessProps, language: Language = "en") {
  return renderInLanguage(language, <Harness {...props} />);
}

const groupsNotice = () =>
  within(document.querySelector<HTMLElement>(".group-controls")!).getByRole("status");
const summaryTable = () => document.querySelector<HTMLTableElement>(".group-summary")!;
const headerLabels = () =>
  [...summaryTable().querySelectorAll("thead th .header-label")].map((label) => label.textContent);
const summaryRows = () =>
  [...summaryTable().querySelectorAll("tbody tr")].map((row) => [
    row.querySelector(".group-name-button")?.textContent ?? "",
    ...[...row.querySelectorAll("td")].map((cell) => cell.textContent),
  ]);

describe("group summary table", () => {
  it("shows every column with its hint, and a reason where a value does not exist", () => {
    show({ members: MAIN, order: MAIN_ORDER });
    expect(headerLabels()).toEqual([
      "Group",
      "n",
      "Mean",
      "SD",
      "SEM",
      "95% CI",
      "CV %",
      "Min",
      "Max",
      "⚠️",
      "Fold change",
      "t",
      "df",
      "p",
    ]);
    for (const label of headerLabels()) {
      expect(
        within(summaryTable()).getByRole("button", { name: `${label} description` }),
      ).toBeTruthy();
    }
    // t(0.975, 2) = 4.302653: WT 12 ± 4.97, KO 24 ± 9.94.
    const ko = summarizeGroups(
      experimentRows(MAIN.map(result), MAIN.map(sample)),
      MAIN_ORDER,
      "signal",
    ).groups[1]!;
    const reference = ["reference", "reference", "reference", "reference"];
    expect(summaryRows()).toEqual([
      ["WT", "3", "12", "2", "1.15", "7.03 – 16.97", "16.67", "10", "14", "0", ...reference],
      [
        "KO",
        "3",
        "24",
        "4",
        "2.31",
        "14.06 – 33.94",
        "16.67",
        "20",
        "28",
        "0",
        "2",
        "4.65",
        "2.94",
        pValueField(ko.comparison.p),
      ],
      [
        "Solo",
        "1",
        "30",
        "only 1 value",
        "only 1 value",
        "only 1 value",
        "only 1 value",
        "30",
        "30",
        "0",
        "2.5",
        "only 1 value",
        "only 1 value",
        "only 1 value",
      ],
      ["Empty", "0", ...Array(7).fill("no values"), "0", ...Array(4).fill("no values")],
    ]);
    expect(document.body.textContent).not.toMatch(/NaN|Infinity/);
  });

  it("says that t and p are undefined when both groups hold equal values each", () => {
    const flat: Member[] = [
      { id: 1, group: "Low", signal: 5 },
      { id: 2, group: "Low", signal: 5 },
      { id: 3, group: "High", signal: 7 },
      { id: 4, group: "High", signal: 7 },
    ];
    show({ members: flat, order: ["Low", "High"] });
    expect(summaryRows()[1]).toEqual([
      "High",
      "2",
      "7",
      "0",
      "0",
      "7 – 7",
      "0",
      "7",
      "7",
      "0",
      "1.4",
      "undefined: SD 0 in both",
      "undefined: SD 0 in both",
      "undefined: SD 0 in both",
    ]);
  });

  it("measures the chosen quantity; OD is offered only in OD mode", () => {
    const { rerender } = show({ members: MAIN, order: MAIN_ORDER });
    const quantity = () => screen.getByRole("group", { name: "Quantity" });
    expect(
      within(quantity())
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Signal", "CTCF"]);
    expect(
      within(quantity()).getByRole("button", { name: "Signal" }).getAttribute("aria-pressed"),
    ).toBe("true");
    fireEvent.click(within(quantity()).getByRole("button", { name: "CTCF" }));
    expect(summaryRows()[0]!.slice(0, 3)).toEqual(["WT", "3", "1200"]);
    rerender(<Harness members={MAIN} order={MAIN_ORDER} quantMode="od" />);
    expect(
      within(quantity())
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Signal", "CTCF", "OD"]);
  });

  it("compares with the reference the user picks, and keeps the choices and groups through a language switch", () => {
    const inLanguage = (language: Language) => (
      <LanguageContext.Provider value={language}>
        <Harness members={MAIN} order={MAIN_ORDER} />
      </LanguageContext.Provider>
    );
    const view = render(inLanguage("en"));
    const picker = () =>
      screen.getByRole("combobox", { name: /^(Reference|參考組)$/ }) as HTMLSelectElement;
    expect(picker().value).toBe("WT");
    fireEvent.change(picker(), { target: { value: "KO" } });
    fireEvent.click(screen.getByRole("button", { name: "CTCF" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete group Empty" }));
    expect(summaryRows()[0]!.slice(10, 11)).toEqual(["0.5"]);
    expect(summaryRows()[1]!.slice(10)).toEqual([
      "reference",
      "reference",
      "reference",
      "reference",
    ]);

    view.rerender(inLanguage("zh-TW"));
    expect(headerLabels().slice(0, 3)).toEqual(["組別", "n", "平均"]);
    expect(picker().value).toBe("KO");
    expect(screen.getByRole("button", { name: "CTCF" }).getAttribute("aria-pressed")).toBe("true");
    expect(summaryRows().map((row) => row[0])).toEqual(["WT", "KO", "Solo"]);
    expect(summaryRows()[1]!.slice(10)).toEqual(["參考組", "參考組", "參考組", "參考組"]);
  });
});

describe("forming groups", () => {
  it("By row and By column group by the labels; without labels both are unavailable", () => {
    const onGrouping = vi.fn();
    const members = MAIN.map(({ group: _group, ...member }) => member);
    show({ members: [...members, { id: 8, signal: 1 }], order: [], onGrouping });
    expect(screen.getByText(/^No groups yet/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "By row" }));
    expect(onGrouping.mock.lastCall![0].order).toEqual(["A", "B", "C"]);
    expect(groupsNotice().textContent).toBe(
      "ROIs without a row-and-column label were left ungrouped.",
    );
    fireEvent.click(screen.getByRole("button", { name: "By column" }));
    expect(summaryRows().map((row) => [row[0], row[1]])).toEqual([
      ["1", "3"],
      ["2", "2"],
      ["3", "2"],
    ]);
    cleanup();

    show({ members: [{ id: 1, signal: 3 }], order: [] });
    expect(screen.getByRole("button", { name: "By row" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: "By column" }).hasAttribute("disabled")).toBe(true);
  });

  it("assigns the picked ROIs to a new or existing group and takes them out again", () => {
    const onGrouping = vi.fn();
    show({ members: MAIN, order: MAIN_ORDER, picked: [1, 7], onGrouping });
    expect(
      screen.getByText("Picked ROIs").parentElement!.querySelector("strong")!.textContent,
    ).toBe("2");
    const name = screen.getByRole("combobox", { name: "Group name" });
    fireEvent.click(screen.getByRole("button", { name: "Assign to group" }));
    expect(groupsNotice().textContent).toBe("Enter a group name.");
    fireEvent.change(name, { target: { value: "  KO " } });
    fireEvent.keyDown(name, { key: "Enter" });
    expect(summaryRows().map((row) => [row[0], row[1]])).toEqual([
      ["WT", "2"],
      ["KO", "5"],
      ["Solo", "0"],
      ["Empty", "0"],
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Remove from group" }));
    expect(
      onGrouping.mock
        .lastCall![0].rois.filter((roi: Roi) => roi.group === undefined)
        .map((roi: Roi) => roi.id),
    ).toEqual([1, 7]);
  });

  it("asks for picked ROIs before assigning", () => {
    show({ members: MAIN, order: MAIN_ORDER });
    fireEvent.change(screen.getByRole("combobox", { name: "Group name" }), {
      target: { value: "New" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Assign to group" }));
    expect(groupsNotice().textContent).toBe("Pick ROIs on the image first.");
    expect(screen.getByRole("button", { name: "Remove from group" }).hasAttribute("disabled")).toBe(
      true,
    );
  });

  it("renames a group in place, refuses a taken name, and the reference follows its group", () => {
    show({ members: MAIN, order: MAIN_ORDER });
    const rename = (from: string, to: string, key = "Enter") => {
      fireEvent.click(screen.getByRole("button", { name: from }));
      const field = screen.getByRole("textbox", { name: `Rename group ${from}` });
      fireEvent.change(field, { target: { value: to } });
      fireEvent.keyDown(field, { key });
    };
    rename("KO", "WT");
    expect(screen.getByRole("alert").textContent).toBe("A group of that name already exists.");
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Rename group KO" }), { key: "Escape" });
    rename("WT", "Wild type");
    rename("Wild type", "", "Enter");
    expect(screen.getByRole("alert").textContent).toBe("Enter a group name.");
    fireEvent.blur(screen.getByRole("textbox"));
    expect(summaryRows().map((row) => row[0])).toEqual(["Wild type", "KO", "Solo", "Empty"]);
    expect((screen.getByRole("combobox", { name: "Reference" }) as HTMLSelectElement).value).toBe(
      "Wild type",
    );
    fireEvent.click(screen.getByRole("button", { name: "Delete group Empty" }));
    expect(summaryRows().map((row) => row[0])).toEqual(["Wild type", "KO", "Solo"]);
  });
});

describe("exports", () => {
  it("copies the comparison of every testable group with the reference, one sentence a line", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    show({ members: MAIN, order: MAIN_ORDER });
    fireEvent.click(screen.getByRole("button", { name: "Copy comparison" }));
    await act(async () => {});
    const sentences = (writeText.mock.lastCall as unknown as [string])[0].split("\n");
    expect(sentences).toHaveLength(1);
    expect(sentences[0]).toMatch(
      /^KO \(M = 24, SD = 4, n = 3\) vs\. WT \(M = 12, SD = 2, n = 3\): Welch's t\(2\.9\) = 4\.65, p = \.\d{3}$/,
    );
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();
  });

  it("offers quorvel-groups.csv and quorvel-rois.csv, whose numbers agree with the table", () => {
    show({ members: MAIN, order: MAIN_ORDER }, "zh-TW");
    fireEvent.click(screen.getByRole("button", { name: "下載組別 CSV" }));
    fireEvent.click(screen.getByRole("button", { name: "下載 ROI CSV" }));
    const [groups, rois] = downloads;
    expect(groups).toMatchObject({ name: "quorvel-groups.csv", type: "text/csv;charset=utf-8;" });
    expect(rois).toMatchObject({ name: "quorvel-rois.csv", type: "text/csv;charset=utf-8;" });
    expect(groups!.text.startsWith("\uFEFFGroup,Quantity,N,Mean,SD,")).toBe(true);
    const ko = groups!.text.split("\n")[2]!.split(",");
    expect(ko.slice(0, 5)).toEqual(["KO", "Signal", "3", "24", "4"]);
    expect(ko.slice(-4, -1)).toEqual(["2", "4.65", "2.94"]);
    expect(rois!.text.split("\n").slice(0, 2)).toEqual([
      "\uFEFFROI,Label,Group,Type,Amount,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
      "1,A1,WT,sample,,180,10,56520,220,10,100,56520,1000,0",
    ]);
  });

  it("offers no comparison while no group can be tested, and no groups file without groups", () => {
    show({
      members: [
        { id: 1, group: "Only", signal: 2 },
        { id: 2, group: "Only", signal: 3 },
      ],
      order: [],
    });
    const copy = screen.getByRole("button", { name: "Copy comparison" });
    expect(copy.hasAttribute("disabled")).toBe(true);
    expect(copy.getAttribute("title")).toMatch(/^Nothing to compare yet/);
    cleanup();
    show({ members: [{ id: 1, signal: 2 }], order: [] });
    expect(screen.queryByRole("button", { name: "Copy comparison" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Download groups CSV" })).toBeNull();
    expect(screen.getByRole("button", { name: "Download ROI CSV" })).toBeTruthy();
  });
});

describe("empty area", () => {
  it.each([
    ["en", "No ROIs yet: Find Array, Auto Detect, or click the image"],
    ["zh-TW", "尚未放置 ROI：請使用「尋找陣列」、「自動偵測」，或直接點擊影像"],
  ] as const)("tells how to place ROIs while an image has none (%s)", (language, text) => {
    const { container } = renderInLanguage(
      language,
      <ResultsPanel rows={[]} rois={[]} onSelectRow={() => {}} />,
    );
    expect(container.textContent).toBe(text);
  });
});
