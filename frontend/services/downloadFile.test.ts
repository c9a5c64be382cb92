import { afterEach, describe, expect, test, vi } from "vitest";
import { HOST_DOWNLOAD_EVENT, offerDownload } from "./downloadFile";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/**
 * A page with a link element whose click runs `onClick` with the download's address; `inHost`
 * adds the host's bridge, as the desktop window has it.
 */
function stubPage(inHost: boolean, onClick: (url: string) => void) {
  const target = new EventTarget();
  const page = Object.assign(target, {
    webkit: inHost ? { messageHandlers: { quorvel: { postMessage: () => null } } } : undefined,
  });
  vi.stubGlobal("window", page);
  const anchor = {
    href: "",
    download: "",
    hidden: false,
    click: () => onClick(anchor.href),
    remove() {},
  };
  vi.stubGlobal("document", { createElement: () => anchor, body: { append() {} } });
  return {
    report: (detail: unknown) =>
      target.dispatchEvent(new CustomEvent(HOST_DOWNLOAD_EVENT, { detail })),
  };
}

const bytes = () => new Uint8Array([1, 2, 3]);

describe("the host's report of a download", () => {
  test.each([
    [
      "saved under a free name",
      { saved: true, file: "quorvel-analysis (1).csv", message: null },
      { saved: true, file: "quorvel-analysis (1).csv" },
    ],
    [
      "failed for want of space",
      { saved: false, file: null, message: "not enough space in /home/u/Downloads" },
      { saved: false, message: "not enough space in /home/u/Downloads" },
    ],
    ["failed without a reason", { saved: false, file: null }, { saved: false, message: "" }],
  ])("%s", async (_, detail, expected) => {
    const page = stubPage(true, (url) => queueMicrotask(() => page.report({ url, ...detail })));
    await expect(offerDownload(bytes(), "quorvel-analysis.csv", "text/csv")).resolves.toEqual(
      expected,
    );
  });

  test("reports of other downloads are not taken for this one", async () => {
    const page = stubPage(true, (url) =>
      queueMicrotask(() => {
        page.report({ url: "blob:quorvel://app/another", saved: false, message: "not this one" });
        page.report("not an object");
        page.report({ url, saved: true, file: "mine.csv", message: null });
      }),
    );
    await expect(offerDownload(bytes(), "mine.csv", "text/csv")).resolves.toEqual({
      saved: true,
      file: "mine.csv",
    });
  });

  test("outside the host nothing reports and the answer is null at once", async () => {
    stubPage(false, () => {});
    await expect(offerDownload(bytes(), "a.csv", "text/csv")).resolves.toBeNull();
  });

  test("a report that never comes answers null once the address is given up", async () => {
    vi.useFakeTimers();
    stubPage(true, () => {});
    const answer = offerDownload(bytes(), "a.csv", "text/csv");
    vi.advanceTimersByTime(60_000);
    await expect(answer).resolves.toBeNull();
  });
});
