// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Language } from "../texts";
import { renderInLanguage } from "./renderInLanguage.fixture";
import { ResultsPanel } from "./ResultsPanel";
import { resultRow } from "../experiment/resultRow.fixture";

const rows = [
  resultRow({ id: 1, corrected: 10, od: 0.25 }),
  resultRow({ id: 2, corrected: 20, type: "standard" }),
  resultRow({ id: 3, corrected: 30, saturated: true, saturatedPercent: 12.5 }),
  resultRow({ id: 4, corrected: 40 }),
  resultRow({ id: 5, corrected: 50 }),
];

function showPanel(language: Language) {
  return renderInLanguage(
    language,
    <ResultsPanel
      rows={rows}
      rois={[{ id: 1, label: "A1" }, { id: 2 }]}
      quantMode="od"
      onSelectRow={() => {}}
    />,
  );
}

function installClipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
}

/** Lets the clipboard's answer arrive and React apply it. */
const settle = () => act(async () => {});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  Reflect.deleteProperty(navigator, "clipboard");
});

describe("copy", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it.each([
    ["en", "Copy APA", "Copied"],
    ["zh-TW", "複製 APA", "已複製"],
  ] as const)(
    "writes the APA sentence and reads as copied for two seconds (%s)",
    async (language, idle, copied) => {
      const writeText = vi.fn(() => Promise.resolve());
      installClipboard(writeText);
      showPanel(language);

      fireEvent.click(screen.getByRole("button", { name: idle }));
      await settle();
      expect(writeText).toHaveBeenCalledExactlyOnceWith(
        "Dot blot analysis: n = 5, Mean signal = 30 ± 14.14",
      );
      const button = screen.getByRole("button", { name: copied });
      expect(button.classList.contains("export-button-copied")).toBe(true);

      act(() => vi.advanceTimersByTime(1999));
      expect(button.textContent).toBe(copied);
      act(() => vi.advanceTimersByTime(1));
      expect(button.textContent).toBe(idle);
      expect(button.classList.contains("export-button-copied")).toBe(false);
    },
  );

  it("restarts the two seconds when copied again", async () => {
    installClipboard(() => Promise.resolve());
    showPanel("en");
    const button = screen.getByRole("button", { name: "Copy APA" });
    fireEvent.click(button);
    await settle();
    act(() => vi.advanceTimersByTime(1500));
    fireEvent.click(button);
    await settle();
    act(() => vi.advanceTimersByTime(1500));
    expect(button.textContent).toBe("Copied");
    act(() => vi.advanceTimersByTime(500));
    expect(button.textContent).toBe("Copy APA");
  });

  it.each([
    [
      "the clipboard refuses",
      () => installClipboard(() => Promise.reject(new DOMException("denied", "NotAllowedError"))),
    ],
    ["there is no clipboard", () => {}],
  ])("keeps reading Copy APA when %s", async (_, setUp) => {
    setUp();
    showPanel("en");
    const button = screen.getByRole("button", { name: "Copy APA" });
    fireEvent.click(button);
    await settle();
    expect(button.textContent).toBe("Copy APA");
  });

  it("returns to Copy APA when a second copy fails", async () => {
    const writeText = vi
      .fn()
      .mockResolvedValueOnce(undefined)
      .mockRejectedValueOnce(new Error("busy"));
    installClipboard(writeText);
    showPanel("en");
    const button = screen.getByRole("button", { name: "Copy APA" });
    fireEvent.click(button);
    await settle();
    expect(button.textContent).toBe("Copied");
    fireEvent.click(button);
    await settle();
    expect(button.textContent).toBe("Copy APA");
  });
});

describe("download", () => {
  function readBlob(blob: Blob): Promise<Uint8Array> {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(blob);
    });
  }

  it("offers the CSV with a byte-order mark as quorvel-analysis.csv, in English in the Chinese interface", async () => {
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      blobs.push(blob);
      return "blob:quorvel/1";
    });
    URL.revokeObjectURL = vi.fn();
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicked.push(this);
    });

    showPanel("zh-TW");
    fireEvent.click(screen.getByRole("button", { name: "下載 CSV" }));

    expect(clicked).toHaveLength(1);
    expect(clicked[0]!.download).toBe("quorvel-analysis.csv");
    expect(clicked[0]!.getAttribute("href")).toBe("blob:quorvel/1");
    expect(clicked[0]!.isConnected).toBe(false);
    expect(blobs[0]!.type).toBe("text/csv;charset=utf-8;");

    const bytes = await readBlob(blobs[0]!);
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = new TextDecoder().decode(bytes.slice(3));
    expect(text.split("\n")).toEqual([
      "ROI,Label,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,OD,RawIntDen,CTCF,Saturated%",
      "1,A1,sample,180,10,56520,220,10,100,0.25,56520,12560,0",
      "2,,standard,180,20,56520,220,20,100,,56520,12560,0",
      "3,,sample,180,30,56520,220,30,100,,56520,12560,12.5",
      "4,,sample,180,40,56520,220,40,100,,56520,12560,0",
      "5,,sample,180,50,56520,220,50,100,,56520,12560,0",
    ]);
  });
});
