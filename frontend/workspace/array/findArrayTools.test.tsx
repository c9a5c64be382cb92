// @vitest-environment jsdom
// Find Array in the ROI tools, on the workspace's own reducer: the button and its hint, the found
// array in the grid panel, Undo and Redo, the option for empty positions, and the labels in the
// results table, the CSV and templates, where they behave like grid labels.
import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { useLayoutEffect, useMemo, useReducer, useRef } from "react";
import { afterEach, describe, expect, it } from "vitest";
import type { EngineFacade } from "../../engine-facade/facade";
import type { FoundArray, GrayImage, Roi } from "../../engine-facade/types";
import { csvText } from "../../experiment/csvText";
import { labelMapOf } from "../../experiment/labelMap";
import { renderInLanguage } from "../../results/renderInLanguage.fixture";
import { ResultsPanel } from "../../results/ResultsPanel";
import { resultRow } from "../../experiment/resultRow.fixture";
import { ENGINE_NOT_LOADED } from "../engine/engineLoad";
import type { PreparedImage } from "../model/image";
import type { WorkspaceAction } from "../state/actions";
import {
  createWorkspaceState,
  workspaceReducer,
  type WorkspaceState,
} from "../state/workspaceState";
import { RoiTools } from "../tools/RoiTools";
import { TEMPLATE_STORAGE_KEY } from "../tools/templateStorage";
import { stubEngine } from "../../test/stubEngine";
import { createFindArray } from "./findArrayFlow";

afterEach(cleanup);

const image: PreparedImage = { source: {} as CanvasImageSource, width: 400, height: 300 };
const gray: GrayImage = { width: 400, height: 300, data: new Uint8Array(400 * 300) };
const handPlaced: Roi[] = [{ id: 1, cx: 30, cy: 30, radius: 8, type: "sample" }];

/** 2 × 3 nodes 50 px apart from (100, 100), turned by nothing; B2 and B3 hold no dot. */
const twoRows: FoundArray = {
  rows: 2,
  columns: 3,
  polarity: "dark-on-light",
  origin: { x: 100, y: 100 },
  columnStep: { x: 50, y: 0 },
  rowStep: { x: 0, y: 50 },
  radius: 15,
  threshold: 3,
  presentCount: 4,
  nodes: [
    [0, 0, true],
    [0, 1, true],
    [0, 2, true],
    [1, 0, true],
    [1, 1, false],
    [1, 2, false],
  ].map(([row, column, present]) => ({
    row: row as number,
    column: column as number,
    cx: 100 + 50 * (column as number),
    cy: 100 + 50 * (row as number),
    score: present ? 20 : 0,
    present: present as boolean,
  })),
};

const engine: EngineFacade = stubEngine({ findArray: async () => twoRows });

function start(): WorkspaceState {
  const actions: WorkspaceAction[] = [
    { type: "imageInstalled", image, grayImage: gray, polarity: "light-on-dark" },
    { type: "roisSet", rois: handPlaced },
  ];
  return actions.reduce(workspaceReducer, createWorkspaceState());
}

/** The tools and the results of one workspace; each ROI's Signal is ten times its id. */
function Harness({ storage }: { storage: Storage }) {
  const [state, dispatch] = useReducer(workspaceReducer, undefined, start);
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });
  const findArray = useMemo(
    () =>
      createFindArray({
        getState: () => latest.current,
        dispatch,
        getEngine: () => ({ ...ENGINE_NOT_LOADED, status: "ready", engine }),
        getLanguage: () => "en",
        showMessage: () => {},
        afterPaint: async () => {},
      }),
    [],
  );
  const rois = state.rois.list.current;
  return (
    <>
      <RoiTools
        config={state.config}
        image={state.image}
        experiment={state.experiment}
        rois={state.rois}
        mode={state.mode}
        grid={state.grid}
        detection={state.detection}
        foundArray={state.foundArray}
        quantification={state.quantification}
        templates={state.templates}
        advancedOpen={state.view.advancedOpen}
        dispatch={dispatch}
        onAutoDetect={() => {}}
        onFindArray={() => void findArray()}
        onCropReset={() => {}}
        templateStorage={storage}
      />
      <output aria-label="ROIs">
        {rois.map((roi) => `${roi.id}:${roi.label ?? "-"}`).join(" ")}
      </output>
      <ResultsPanel
        rows={rois.map((roi) => resultRow({ id: roi.id, corrected: 10 * roi.id }))}
        rois={rois}
        quantMode="grayscale"
        onSelectRow={() => {}}
      />
    </>
  );
}

function memoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
    clear: () => items.clear(),
    key: () => null,
    get length() {
      return items.size;
    },
  };
}

const roisShown = () => screen.getByRole("status", { name: "ROIs" }).textContent;
const button = (name: string) => screen.getByRole("button", { name });
const findArrayButton = () => button("Find Array");

async function pressFindArray(expected: string) {
  fireEvent.click(findArrayButton());
  await screen.findByText(
    (_, element) =>
      element?.getAttribute("aria-label") === "ROIs" && element.textContent === expected,
  );
}

describe("Find Array in the ROI tools", () => {
  it("has a button with its hint beside Auto Detect", () => {
    renderInLanguage("en", <Harness storage={memoryStorage()} />);
    const toolbar = screen.getByRole("toolbar");
    const texts = within(toolbar)
      .getAllByRole("button")
      .map((b) => b.textContent);
    expect(texts.indexOf("Find Array")).toBe(texts.indexOf("🔍 Auto Detect") + 1);
    expect(within(toolbar).getByRole("button", { name: "Find Array description" })).toBeTruthy();
  });

  it("places the array as one step: the grid panel shows it, Undo brings back the ROIs before, Redo the array", async () => {
    renderInLanguage("en", <Harness storage={memoryStorage()} />);
    await pressFindArray("1:A1 2:A2 3:A3 4:B1");
    expect(screen.getByText("Found array: 2 × 3, 0.0°")).toBeTruthy();
    fireEvent.click(button("↩ Undo"));
    expect(roisShown()).toBe("1:-");
    expect(screen.queryByText(/^Found array/)).toBeNull();
    fireEvent.click(button("↪ Redo"));
    expect(roisShown()).toBe("1:A1 2:A2 3:A3 4:B1");
    expect(screen.getByText("Found array: 2 × 3, 0.0°")).toBeTruthy();
  });

  it("places every node once empty positions are included (advanced settings)", async () => {
    renderInLanguage("zh-TW", <Harness storage={memoryStorage()} />);
    fireEvent.click(button("⚙️ 進階設定 ▸"));
    fireEvent.click(screen.getByRole("checkbox", { name: "包含空白位置" }));
    fireEvent.click(button("尋找陣列"));
    await screen.findByText("找到的陣列: 2 × 3, 0.0°");
    expect(roisShown()).toBe("1:A1 2:A2 3:A3 4:B1 5:B2 6:B3");
  });
});

describe("labels from Find Array behave like grid labels", () => {
  it("in the results table, the CSV and a template saved and applied again", async () => {
    const storage = memoryStorage();
    renderInLanguage("en", <Harness storage={storage} />);
    await pressFindArray("1:A1 2:A2 3:A3 4:B1");
    const table = screen.getByRole("table");
    const labelCells = within(table)
      .getAllByRole("row")
      .slice(1)
      .map((row) => row.querySelectorAll("td")[1]?.textContent);
    expect(labelCells).toEqual(["A1", "A2", "A3", "B1"]);

    // The CSV is written from the same list as the table.
    const rois = roisShown()!
      .split(" ")
      .map((entry) => ({ id: Number(entry.split(":")[0]), label: entry.split(":")[1] }));
    const csv = csvText(
      rois.map(({ id }) => resultRow({ id })),
      labelMapOf(rois),
      "grayscale",
    ).split("\n");
    expect(csv[0]!.startsWith("ROI,Label,")).toBe(true);
    expect(csv.slice(1).map((line) => line.split(",").slice(0, 2).join(","))).toEqual([
      "1,A1",
      "2,A2",
      "3,A3",
      "4,B1",
    ]);

    fireEvent.change(screen.getByPlaceholderText("Template name…"), { target: { value: "plate" } });
    fireEvent.click(button("Save"));
    const stored = JSON.parse(storage.getItem(TEMPLATE_STORAGE_KEY)!) as { rois: Roi[] }[];
    expect(stored[0]!.rois.map((roi) => roi.label)).toEqual(["A1", "A2", "A3", "B1"]);
    fireEvent.click(button("↺ Reset"));
    expect(roisShown()).toBe("");
    fireEvent.click(screen.getByRole("button", { name: /Templates/ }));
    fireEvent.click(screen.getByRole("button", { name: /^plate/ }));
    expect(roisShown()).toBe("1:A1 2:A2 3:A3 4:B1");
  });
});
