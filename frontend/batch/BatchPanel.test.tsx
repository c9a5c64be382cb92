// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { unzipSync } from "fflate";
import { afterEach, describe, expect, test, vi } from "vitest";
import type { GrayImage } from "../engine-facade/types";
import { renderInLanguage } from "../results/renderInLanguage.fixture";
import { BatchPanel } from "./BatchPanel";
import { currentLayout, foundArray, result, roi } from "./batchFixtures.fixture";
import type { StoppableBatchEngine } from "./batchEngine";

const offerDownload = vi.hoisted(() => vi.fn(() => Promise.resolve(null)));
vi.mock("../services/downloadFile", () => ({ offerDownload }));

afterEach(() => {
  cleanup();
  offerDownload.mockClear();
});

/** An engine whose search of a file named "hang.png" never answers. */
function fakeEngine() {
  const stop = vi.fn();
  const engine: StoppableBatchEngine = {
    async readImage(blob) {
      const name = (blob as File).name;
      return { width: 1, height: 1, data: new TextEncoder().encode(name) } satisfies GrayImage;
    },
    findArray: (gray) =>
      new TextDecoder().decode(gray.data) === "hang.png"
        ? new Promise(() => {})
        : Promise.resolve(foundArray()),
    quantify: (_, rois) => Promise.resolve(rois.map((r) => result(r.id, r.cx))),
    releaseImage: () => {},
    stop,
  };
  return { engine, stop };
}

const png = (name: string) => new File(["x"], name, { type: "image/png" });

function addFiles(names: string[]) {
  fireEvent.change(screen.getByTestId("batch-input"), {
    target: { files: names.map(png) },
  });
}

describe("the batch panel", () => {
  test("a cancel keeps what was measured: the finished image is offered in the ZIP, the rest are marked cancelled", async () => {
    const { engine, stop } = fakeEngine();
    renderInLanguage(
      "en",
      <BatchPanel current={currentLayout([])} onClose={() => {}} startEngine={() => engine} />,
    );
    addFiles(["a.png", "hang.png", "c.png"]);
    fireEvent.click(screen.getByRole("button", { name: "Start" }));
    await screen.findByText("Done, 6 ROIs");
    await screen.findByText("Measuring…");
    expect(screen.getByRole("button", { name: "Download ZIP" })).toHaveProperty("disabled", true);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })));
    expect(stop).toHaveBeenCalled();
    const items = screen.getAllByRole("listitem").map((item) => item.getAttribute("data-state"));
    expect(items).toEqual(["done", "cancelled", "cancelled"]);
    screen.getByText(
      "Cancelled; the results of the images already measured can still be downloaded.",
    );
    expect(screen.getByText("1 of 3 files")).toBeTruthy();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Download ZIP" })));
    expect(offerDownload).toHaveBeenCalledOnce();
    const [bytes, name, type] = offerDownload.mock.calls[0]! as unknown as [
      Uint8Array,
      string,
      string,
    ];
    expect([name, type]).toEqual(["quorvel-batch.zip", "application/zip"]);
    const tidy = new TextDecoder().decode(unzipSync(bytes)["quorvel-batch.csv"]).split("\n");
    expect(tidy.slice(1, -1).map((line) => line.split(",").slice(0, 3).join(","))).toEqual([
      "a.png,1,A1",
      "a.png,2,A2",
      "a.png,3,A3",
      "a.png,4,B1",
      "a.png,5,B2",
      "a.png,6,B3",
    ]);
  });

  test.each([
    [[], ["find-array"]],
    [[roi(1, "Control")], ["find-array", "fixed"]],
    [
      [roi(1, "A1"), roi(2, "B2")],
      ["find-array", "fixed", "aligned"],
    ],
  ])("the layouts offered follow the current ROIs (%#)", (rois, offered) => {
    renderInLanguage(
      "zh-TW",
      <BatchPanel
        current={currentLayout(rois)}
        onClose={() => {}}
        startEngine={() => fakeEngine().engine}
      />,
    );
    const radios = within(screen.getByRole("group")).getAllByRole("radio") as HTMLInputElement[];
    expect(radios.filter((radio) => !radio.disabled).map((radio) => radio.value)).toEqual(offered);
    // Nothing to start without files.
    expect(screen.getByRole("button", { name: "開始" })).toHaveProperty("disabled", true);
  });
});
