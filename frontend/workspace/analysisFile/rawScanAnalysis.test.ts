// A raw scan's analysis saved and read again: its 16-bit values and ceiling come back exactly, so
// that the ROIs measure the rows stored, to the bit.
import { describe, expect, it } from "vitest";
import { readAnalysis, writeAnalysis } from "../../analysis";
import { grayPixels } from "../../engine-facade/facade";
import type { Gray16Image, Roi } from "../../engine-facade/types";
import { instantiateEngine } from "../../test/engineFromDisk";
import { rawScanImage } from "../../test/rawScanImage";
import { annular, blot, HEIGHT, WIDTH } from "../../test/workerBlot";
import { grayImageOf } from "../intake/installImage";
import { decodeScan } from "../intake/rawScanDecode";
import { createWorkspaceState, workspaceReducer } from "../state/workspaceState";
import { analysisOfWorkspace } from "./analysisOfWorkspace";
import { preparedImagePng, rawScanPng } from "./preparedImagePng";

/** The blot at 12 bits under a ceiling that is no power of two, one dot reaching it. */
function scan(): Gray16Image {
  const data = Uint16Array.from(blot(), (v) => Math.min(v * 16 + (v % 13), 3600));
  return { width: WIDTH, height: HEIGHT, data, ceiling: 3600 };
}

const rois: Roi[] = [
  { id: 1, cx: 16, cy: 20, radius: 6, type: "sample" },
  { id: 2, cx: 44.5, cy: 24, radius: 7, type: "standard" },
];

describe("a raw scan's analysis", () => {
  it("reopens to the same 16-bit values and ceiling, which measure the stored rows", async () => {
    const { facade } = await instantiateEngine();
    const image = rawScanImage(scan());
    const made = await grayImageOf(image, null);
    const state = [
      { type: "imageInstalled", image, ...made } as const,
      { type: "roisSet", rois } as const,
    ].reduce(workspaceReducer, createWorkspaceState());
    const settings = { ...annular, quantMode: "od" as const };
    const rows = facade.quantify(
      grayPixels(made.grayImage),
      WIDTH,
      HEIGHT,
      rois,
      made.polarity,
      settings,
    );
    expect(rows[0]!.mean).toBeGreaterThan(255);
    const written = await writeAnalysis(
      analysisOfWorkspace({
        state,
        rows,
        groupSummary: [],
        facts: {
          source: { name: "blot.tif", size: 10, sha256: "a".repeat(64) },
          originalWidth: WIDTH,
          originalHeight: HEIGHT,
          downscaled: false,
        },
        crop: null,
        rotationAngle: 0,
        png: await preparedImagePng(image),
        quorvelVersion: "0.2.0",
        engineVersion: 1,
        createdAt: "2026-12-17T12:00:00.000Z",
      }),
    );
    if (!written.ok) throw new Error(written.detail);
    const read = await readAnalysis(written.file.bytes);
    if (!read.ok) throw new Error(read.detail);
    expect(read.formatVersion).toBe("1.1");
    expect(read.analysis.image.ceiling).toBe(3600);
    const decoded = decodeScan(read.analysis.image.png);
    if (decoded.kind !== "raw") throw new Error("not decoded as a raw scan");
    expect(decoded.scan.gray.data).toEqual(scan().data);
    const reopened = { ...decoded.scan.gray, ceiling: read.analysis.image.ceiling! };
    const { polarity } = read.analysis.settings;
    expect(facade.quantify(reopened, WIDTH, HEIGHT, rois, polarity, settings)).toEqual(
      read.analysis.results.rows,
    );
  });

  it.each([
    [4095, 4095],
    [16383, 16383],
    [3600, 65535],
    [65535, 65535],
  ])("has a PNG that says a ceiling of 2^n − 1 itself (%i reads as %i)", (ceiling, read) => {
    const gray = { ...scan(), ceiling };
    const decoded = decodeScan(rawScanPng(gray));
    if (decoded.kind !== "raw") throw new Error("not decoded as a raw scan");
    expect(decoded.scan.gray).toEqual({ ...gray, ceiling: read });
  });
});
