// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { HOST_DOWNLOAD_EVENT, offerDownload } from "../services/downloadFile";
import { LanguageContext, type Language } from "../texts";
import { DownloadFailureNotice } from "./DownloadFailureNotice";

afterEach(() => {
  cleanup();
  delete window.webkit;
  vi.unstubAllGlobals();
});

/** Offers a download inside a stand-in host that reports `detail` for it. */
async function download(fileName: string, detail: Record<string, unknown>) {
  window.webkit = { messageHandlers: { quorvel: { postMessage: () => null } } };
  vi.stubGlobal("URL", { createObjectURL: () => `blob:test/${fileName}`, revokeObjectURL() {} });
  const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    const url = this.href;
    queueMicrotask(() =>
      window.dispatchEvent(new CustomEvent(HOST_DOWNLOAD_EVENT, { detail: { url, ...detail } })),
    );
  });
  await act(async () => {
    await offerDownload(new Uint8Array([1]), fileName, "text/csv");
  });
  click.mockRestore();
}

function renderIn(language: Language) {
  render(
    <LanguageContext.Provider value={language}>
      <DownloadFailureNotice />
    </LanguageContext.Provider>,
  );
}

describe("a download the host could not save", () => {
  it.each([
    [
      "en",
      "“results.csv” could not be saved; nothing was left in the Downloads folder.",
      "Reason: No space left on device",
      "Close",
    ],
    [
      "zh-TW",
      "「results.csv」未能儲存，下載資料夾中沒有留下這個檔案。",
      "原因：No space left on device",
      "關閉",
    ],
  ] as const)("is told in the window (%s) until closed", async (language, text, reason, close) => {
    renderIn(language);
    await download("results.csv", { saved: false, file: null, message: "No space left on device" });
    const notice = screen.getByRole("alert");
    expect([...notice.querySelectorAll("p")].map((p) => p.textContent)).toEqual([text, reason]);
    fireEvent.click(screen.getByRole("button", { name: close }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("says nothing for a download that was saved", async () => {
    renderIn("en");
    await download("saved.csv", { saved: true, file: "saved (1).csv", message: null });
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
