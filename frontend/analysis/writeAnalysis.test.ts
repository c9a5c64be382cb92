import Ajv2020 from "ajv/dist/2020.js";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import {
  concatBytes,
  pngBytes,
  pngChunk,
  rawScanSnapshot,
  sampleSnapshot,
} from "./analysis.fixture";
import { ANALYSIS_SIZE_LIMIT_BYTES, type AnalysisSnapshot } from "./analysisSnapshot";
import { readAnalysis } from "./readAnalysis";
import { GENERATED_URL, SCHEMA_URL, schemaValidatorSource } from "./schemaValidatorSource.mjs";
import { sha256Hex } from "./sha256";
import { writeAnalysis, type AnalysisFile } from "./writeAnalysis";

async function written(snapshot: AnalysisSnapshot = sampleSnapshot()): Promise<AnalysisFile> {
  const outcome = await writeAnalysis(snapshot);
  if (!outcome.ok) throw new Error(`${outcome.reason}: ${outcome.detail}`);
  return outcome.file;
}

/** Every number of a value in traversal order, as the bits of its binary64 form. */
function numberBits(value: unknown): string[] {
  if (typeof value === "number") {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value);
    return [view.getBigUint64(0).toString(16)];
  }
  if (value instanceof Uint8Array || typeof value !== "object" || value === null) return [];
  return Object.entries(value).flatMap(([key, child]) => [key, ...numberBits(child)]);
}

describe("an analysis written and read again", () => {
  test("is the snapshot it was written from, every number to the bit", async () => {
    const snapshot = sampleSnapshot();
    const outcome = await readAnalysis((await written(snapshot)).bytes);
    expect(outcome.ok).toBe(true);
    if (!outcome.ok) return;
    expect(outcome.analysis).toStrictEqual(snapshot);
    expect(numberBits(outcome.analysis)).toEqual(numberBits(snapshot));
    expect(Object.is(outcome.analysis.results.rows[0]!.ctcf, -0)).toBe(true);
    expect(outcome.analysis.image.png).toEqual(snapshot.image.png);
    expect(outcome.formatVersion).toBe("1.0");
  });

  test("of a raw scan is version 1.1 and keeps its 16-bit image and ceiling", async () => {
    const snapshot = rawScanSnapshot();
    const file = await written(snapshot);
    const outcome = await readAnalysis(file.bytes);
    expect(outcome.ok && outcome.analysis).toStrictEqual(snapshot);
    expect(outcome.ok && outcome.formatVersion).toBe("1.1");
    const { image } = JSON.parse(new TextDecoder().decode(file.bytes)) as { image: object };
    expect(Object.keys(image)).toEqual(["width", "height", "ceiling", "sha256", "png"]);
    // Without its ceiling it is an 8-bit image's analysis, of the version written before.
    const { ceiling: _, ...eightBit } = snapshot.image;
    const older = await readAnalysis((await written({ ...snapshot, image: eightBit })).bytes);
    expect(older.ok && older.formatVersion).toBe("1.0");
  });

  test.each([
    { format: "jpeg", bitDepth: 8 },
    { format: "png", bitDepth: 8, levelsMissing: true },
    { format: "png", bitDepth: 8, levelsMissing: false },
    { format: "tiff", bitDepth: 16 },
  ] as const)("with its source's encoding %o is version 1.1 and keeps it", async (encoding) => {
    const base = sampleSnapshot();
    const snapshot = { ...base, source: { ...base.source, encoding } };
    const file = await written(snapshot);
    const outcome = await readAnalysis(file.bytes);
    expect(outcome.ok && outcome.analysis).toStrictEqual(snapshot);
    expect(outcome.ok && outcome.formatVersion).toBe("1.1");
    const { source } = JSON.parse(new TextDecoder().decode(file.bytes)) as { source: object };
    expect(Object.keys(source)).toEqual(["name", "size", "sha256", "encoding"]);
  });

  test("is refused with an encoding the reader does not know", async () => {
    const base = sampleSnapshot();
    for (const encoding of [
      { format: "bmp", bitDepth: 8 },
      { format: "png", bitDepth: 0 },
      { format: "png", bitDepth: 8, levelsMissing: "yes" },
    ]) {
      const source = { ...base.source, encoding } as unknown as AnalysisSnapshot["source"];
      const outcome = await writeAnalysis({ ...base, source });
      expect(!outcome.ok && outcome.reason, JSON.stringify(encoding)).toBe("saveFailed");
    }
  });

  test("of a raw scan is refused unless its image is a 16-bit gray PNG", async () => {
    const snapshot = rawScanSnapshot();
    const outcome = await writeAnalysis({
      ...snapshot,
      image: { ...snapshot.image, png: pngBytes(12, 10) },
    });
    expect(!outcome.ok && outcome.reason).toBe("saveFailed");
  });

  test("keeps an analysis without ROIs, groups, crop or results", async () => {
    const snapshot: AnalysisSnapshot = {
      ...sampleSnapshot(),
      preparation: {
        originalWidth: 12,
        originalHeight: 10,
        downscaled: false,
        rotationAngle: 0,
        crop: null,
      },
      rois: [],
      groups: [],
      results: { rows: [], groups: [] },
    };
    const outcome = await readAnalysis((await written(snapshot)).bytes);
    expect(outcome.ok && outcome.analysis).toStrictEqual(snapshot);
  });
});

test("the file is UTF-8 JSON named after the image, with the image's hash and one ROI per line", async () => {
  const snapshot = sampleSnapshot();
  const file = await written(snapshot);
  expect(file.fileName).toBe("blot.quorvel");
  expect(file.mediaType).toBe("application/json");
  const text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(file.bytes);
  expect(
    text.startsWith(
      '{\n  "format": "quorvel-analysis",\n  "formatVersion": "1.0",\n  "quorvelVersion": "0.2.0",',
    ),
  ).toBe(true);
  expect(text).toContain(
    '\n    {"id": 7, "cx": 0.30000000000000004, "cy": 5e-324, "radius": 1.5, "type": "standard", "label": "", "amount": -0.0},\n',
  );
  expect(text).toContain('"groups": ["WT", "ASO-Cntrl", "空白組"]');
  const document = JSON.parse(text);
  expect(Object.keys(document)).toEqual([
    "format",
    "formatVersion",
    "quorvelVersion",
    "engineVersion",
    "createdAt",
    "source",
    "preparation",
    "image",
    "rois",
    "groups",
    "settings",
    "results",
  ]);
  expect(document.image.sha256).toBe(await sha256Hex(snapshot.image.png));
});

describe("the schema file", () => {
  const schema = JSON.parse(readFileSync(SCHEMA_URL, "utf8"));

  test("accepts a written file, and refuses it without a required field", async () => {
    const validate = new Ajv2020({ strict: true, allErrors: true }).compile(schema);
    const document = JSON.parse(new TextDecoder().decode((await written()).bytes));
    expect(validate(document), JSON.stringify(validate.errors)).toBe(true);
    delete document.settings.curveModel;
    expect(validate(document)).toBe(false);
  });

  test("is what the committed validator was compiled from", () => {
    expect(readFileSync(GENERATED_URL, "utf8")).toBe(schemaValidatorSource());
  });

  test("compiled, it runs where code cannot be made from strings, as under the page's security policy", () => {
    const script = `
      import { validate } from ${JSON.stringify(GENERATED_URL.href)};
      let evalBlocked = false;
      try { new Function("return 1"); } catch { evalBlocked = true; }
      const valid = validate({ format: "quorvel-analysis", formatVersion: "1.0" });
      console.log(JSON.stringify({ evalBlocked, valid, keyword: validate.errors[0].keyword }));`;
    const output = execFileSync(
      process.execPath,
      ["--disallow-code-generation-from-strings", "--input-type=module", "-e", script],
      { encoding: "utf8" },
    );
    expect(JSON.parse(output)).toEqual({ evalBlocked: true, valid: false, keyword: "required" });
  });
});

describe("an analysis that could not be opened again is not written", () => {
  const cases: [string, (snapshot: AnalysisSnapshot) => AnalysisSnapshot, string][] = [
    [
      "a NaN",
      (s) => ({ ...s, results: { ...s.results, rows: [{ ...s.results.rows[0]!, mean: NaN }] } }),
      "saveFailed",
    ],
    [
      "an infinity in the group summary",
      (s) => ({ ...s, results: { ...s.results, groups: [{ p: Infinity }] } }),
      "saveFailed",
    ],
    [
      "an ROI id used twice",
      (s) => ({ ...s, rois: [s.rois[0]!, s.rois[0]!], results: { rows: [], groups: [] } }),
      "saveFailed",
    ],
    ["a negative radius", (s) => ({ ...s, rois: [{ ...s.rois[0]!, radius: -1 }] }), "saveFailed"],
    [
      "a cut-off PNG",
      (s) => ({ ...s, image: { ...s.image, png: s.image.png.subarray(0, 40) } }),
      "saveFailed",
    ],
    [
      "a PNG of another size",
      (s) => ({ ...s, image: { ...s.image, png: pngBytes(10, 12) } }),
      "saveFailed",
    ],
  ];

  test.each(cases)("%s", async (_, change, reason) => {
    const outcome = await writeAnalysis(change(sampleSnapshot()));
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) expect(outcome.reason, outcome.detail).toBe(reason);
  });

  test("a file over the size limit, though its image alone is under it", async () => {
    // The image's base64 is 1 KiB short of the limit; the rest of the file is more.
    const pngLength = ((ANALYSIS_SIZE_LIMIT_BYTES - 1024) / 4) * 3;
    const snapshot = sampleSnapshot();
    const png = withComment(
      snapshot.image.png,
      new Uint8Array(pngLength - snapshot.image.png.length - 12),
    );
    expect(png.length).toBe(pngLength);
    const outcome = await writeAnalysis({ ...snapshot, image: { ...snapshot.image, png } });
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) expect(outcome.reason, outcome.detail).toBe("saveTooLarge");
  }, 120_000); // 64 MiB take a while on a busy machine; the limit only keeps a hang from passing.
});

/** The PNG with a text chunk holding `text` after IHDR. */
function withComment(png: Uint8Array, text: Uint8Array): Uint8Array {
  const afterHeader = 8 + 25;
  return concatBytes(
    png.subarray(0, afterHeader),
    pngChunk("tEXt", text),
    png.subarray(afterHeader),
  );
}
