import { beforeAll, describe, expect, test, vi } from "vitest";
import {
  concatBytes,
  iendChunk,
  idatChunk,
  ihdrChunk,
  PNG_SIGNATURE,
  pngBytes,
  png16Bytes,
  sampleSnapshot,
  textChunk,
} from "./analysis.fixture";
import type { AnalysisOpenRefusal } from "./analysisRefusal";
import { ANALYSIS_SIZE_LIMIT_BYTES } from "./analysisSnapshot";
import { encodeBase64 } from "./base64";
import { readAnalysis } from "./readAnalysis";
import { sha256Hex } from "./sha256";
import { writeAnalysis } from "./writeAnalysis";

// Files are made by editing a written one, so each case differs from a good file in one thing.
type Document = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any

let writtenText = "";
beforeAll(async () => {
  const outcome = await writeAnalysis(sampleSnapshot());
  if (!outcome.ok) throw new Error(outcome.detail);
  writtenText = new TextDecoder().decode(outcome.file.bytes);
});

const utf8 = (text: string) => new TextEncoder().encode(text);

function edited(edit: (document: Document) => void): Uint8Array {
  const document = JSON.parse(writtenText) as Document;
  edit(document);
  return utf8(JSON.stringify(document));
}

/** The document with another PNG inside (and a ceiling), its hash recorded as the writer would. */
async function withImage(
  png: Uint8Array,
  width = 12,
  height = 10,
  ceiling?: unknown,
): Promise<Uint8Array> {
  const sha256 = await sha256Hex(png);
  return edited((document) => {
    document.image = { width, height, ceiling, sha256, png: encodeBase64(png) };
  });
}

const roi = (id: number) => ({ id, cx: 1, cy: 1, radius: 1, type: "sample" });

const badFiles: [string, () => Uint8Array | Promise<Uint8Array>, AnalysisOpenRefusal][] = [
  ["one byte over the size limit", () => new Uint8Array(ANALYSIS_SIZE_LIMIT_BYTES + 1), "tooLarge"],
  ["a file cut in half", () => utf8(writtenText.slice(0, writtenText.length / 2)), "notJson"],
  ["bytes that are not UTF-8", () => Uint8Array.of(0x7b, 0xff, 0x7d), "notJson"],
  ["an image file", () => pngBytes(2, 2), "notJson"],
  ["an empty file", () => new Uint8Array(0), "notJson"],
  ["a JSON array", () => utf8("[]"), "notAnalysis"],
  [
    "another format name",
    () => edited((document) => void (document.format = "quorvel-template")),
    "notAnalysis",
  ],
  ["no format name", () => edited((document) => void delete document.format), "notAnalysis"],
  [
    "a newer major version, shaped differently",
    () => utf8('{"format":"quorvel-analysis","formatVersion":"2.0"}'),
    "newerVersion",
  ],
  [
    "a version that is no version",
    () => edited((document) => void (document.formatVersion = "1")),
    "invalidStructure",
  ],
  ["a missing field", () => edited((document) => void delete document.rois), "invalidStructure"],
  [
    "a missing nested field",
    () => edited((document) => void delete document.settings.detection.margin),
    "invalidStructure",
  ],
  [
    "a radius given as text",
    () => edited((document) => void (document.rois[0].radius = "NaN")),
    "invalidStructure",
  ],
  [
    "an unknown ROI type",
    () => edited((document) => void (document.rois[0].type = "circle")),
    "invalidStructure",
  ],
  [
    "a hash that is no hash",
    () => edited((document) => void (document.image.sha256 = "xyz")),
    "invalidStructure",
  ],
  [
    "a negative radius",
    () => edited((document) => void (document.rois[1].radius = -2)),
    "absurdValues",
  ],
  ["a radius of 0", () => edited((document) => void (document.rois[1].radius = 0)), "absurdValues"],
  [
    "a number beyond binary64",
    () => utf8(writtenText.replace('"radius": 1.5', '"radius": 1e400')),
    "absurdValues",
  ],
  [
    "one ROI over the limit",
    () =>
      edited(
        (document) => void (document.rois = Array.from({ length: 65537 }, (_, i) => roi(i + 1))),
      ),
    "absurdValues",
  ],
  [
    "an ROI id used twice",
    () => edited((document) => void (document.rois[3].id = 1)),
    "absurdValues",
  ],
  ["an ROI id of 0", () => edited((document) => void (document.rois[3].id = 0)), "absurdValues"],
  [
    "a result row of no ROI",
    () => edited((document) => void (document.results.rows[0].id = 99)),
    "absurdValues",
  ],
  [
    "a group listed twice",
    () => edited((document) => void document.groups.push("WT")),
    "absurdValues",
  ],
  [
    "a rotation of 360°",
    () => edited((document) => void (document.preparation.rotationAngle = 360)),
    "absurdValues",
  ],
  [
    "an image larger than analysed",
    () => edited((document) => void (document.image.width = 4097)),
    "absurdValues",
  ],
  [
    "an image recorded at another size than its PNG",
    () => withImage(pngBytes(12, 10), 10, 12),
    "absurdValues",
  ],
  [
    "a PNG inside that is no base64",
    () => edited((document) => void (document.image.png = "iVBO R===")),
    "imageCorrupt",
  ],
  ["a truncated PNG inside", () => withImage(pngBytes(12, 10).subarray(0, 60)), "imageCorrupt"],
  [
    "a PNG inside without its end",
    () => withImage(concatBytes(PNG_SIGNATURE, ihdrChunk(12, 10), idatChunk(12, 10))),
    "imageCorrupt",
  ],
  [
    "a PNG inside with a damaged byte",
    () => {
      const png = pngBytes(12, 10);
      png[50] = png[50]! ^ 0x01; // inside IDAT
      return withImage(png);
    },
    "imageCorrupt",
  ],
  [
    "a raw scan's ceiling with an 8-bit PNG",
    () => withImage(pngBytes(12, 10), 12, 10, 4095),
    "imageCorrupt",
  ],
  [
    "a raw scan's 16-bit PNG in colour",
    () =>
      withImage(
        concatBytes(PNG_SIGNATURE, ihdrChunk(12, 10, 16, 2), idatChunk(12, 10), iendChunk()),
        12,
        10,
        4095,
      ),
    "imageCorrupt",
  ],
  ["a ceiling of 0", () => withImage(png16Bytes(12, 10), 12, 10, 0), "absurdValues"],
  ["a ceiling above 65535", () => withImage(png16Bytes(12, 10), 12, 10, 65536), "absurdValues"],
  ["a ceiling of 4095.5", () => withImage(png16Bytes(12, 10), 12, 10, 4095.5), "invalidStructure"],
  [
    "a ceiling given as text",
    () => withImage(png16Bytes(12, 10), 12, 10, "4095"),
    "invalidStructure",
  ],
  [
    "an image whose hash does not match",
    () => edited((document) => void (document.image.sha256 = "0".repeat(64))),
    "imageHashMismatch",
  ],
  [
    "other bytes in place of the PNG",
    () =>
      edited((document) => void (document.image.png = encodeBase64(pngBytes(12, 10).reverse()))),
    "imageCorrupt",
  ],
  [
    "another intact image with the first one's hash",
    async () => {
      const document = JSON.parse(
        new TextDecoder().decode(await withImage(otherImage())),
      ) as Document;
      document.image.sha256 = JSON.parse(writtenText).image.sha256;
      return utf8(JSON.stringify(document));
    },
    "imageHashMismatch",
  ],
];

/** An intact PNG of the same size with other bytes. */
function otherImage(): Uint8Array {
  return concatBytes(
    PNG_SIGNATURE,
    ihdrChunk(12, 10),
    textChunk("Comment\0edited"),
    idatChunk(12, 10),
    iendChunk(),
  );
}

describe("a file that is not opened gives its reason and nothing else", () => {
  test.each(badFiles)("%s", async (_, make, reason) => {
    const outcome = await readAnalysis(await make());
    expect(outcome.ok).toBe(false);
    if (outcome.ok) return;
    expect(outcome.reason, outcome.detail).toBe(reason);
    expect(outcome.detail).not.toBe("");
    expect(Object.keys(outcome).sort()).toEqual(["detail", "ok", "reason"]);
  });
});

// Files of 64 MiB take a while on a busy machine; the time limit only keeps a hang from passing.
const LARGE_FILE_TIMEOUT_MS = 120_000;

test(
  "a file of exactly the size limit is read",
  async () => {
    const padding = " ".repeat(ANALYSIS_SIZE_LIMIT_BYTES - utf8(writtenText).length);
    const outcome = await readAnalysis(utf8(writtenText + padding));
    expect(outcome.ok).toBe(true);
  },
  LARGE_FILE_TIMEOUT_MS,
);

test("a later minor version is read, its unknown fields left out", async () => {
  // Edited as text: JSON.stringify would turn the sample's -0 into 0.
  const text = writtenText
    .replace('"formatVersion": "1.0",', '"formatVersion": "1.7", "colourMap": "viridis",')
    .replace('"label": "A1",', '"label": "A1", "shape": "circle",')
    .replace('"includeEmptyPositions": false', '"includeEmptyPositions": false, "newSetting": 3');
  expect(text.match(/viridis|circle|newSetting/g)).toHaveLength(3);
  const outcome = await readAnalysis(utf8(text));
  expect(outcome.ok).toBe(true);
  if (!outcome.ok) return;
  expect(outcome.formatVersion).toBe("1.7");
  expect(outcome.analysis).toStrictEqual(sampleSnapshot());
});

test("a byte-order mark before the text is tolerated", async () => {
  const outcome = await readAnalysis(utf8(`\uFEFF${writtenText}`));
  expect(outcome.ok).toBe(true);
});

test("a failure of the platform while reading is a refusal, not an exception", async () => {
  const digest = vi.spyOn(crypto.subtle, "digest").mockRejectedValue(new Error("no hashing here"));
  try {
    const outcome = await readAnalysis(utf8(writtenText));
    expect(outcome).toEqual({ ok: false, reason: "unreadable", detail: "Error: no hashing here" });
  } finally {
    digest.mockRestore();
  }
});

test("deeply nested JSON is refused without exhausting the stack", async () => {
  const depth = 200_000;
  const nested = `{"format":"quorvel-analysis","formatVersion":"1.0","x":${"[".repeat(depth)}${"]".repeat(depth)}}`;
  const outcome = await readAnalysis(utf8(nested));
  expect(outcome.ok).toBe(false);
  if (!outcome.ok) expect(["invalidStructure", "notJson"]).toContain(outcome.reason);
});

test(
  "a file of millions of values is refused before the checks that would exhaust memory",
  async () => {
    // Spread over many lists, so that no single list gives the count away at once.
    const lists = Array.from({ length: 6 }, () => `[${"0,".repeat(999_999)}0]`);
    const text = `{"format":"quorvel-analysis","formatVersion":"1.0","x":[${lists.join(",")}]}`;
    const outcome = await readAnalysis(utf8(text));
    expect(outcome).toEqual({
      ok: false,
      reason: "absurdValues",
      detail: "/: more than 4000000 values",
    });
  },
  LARGE_FILE_TIMEOUT_MS,
);
