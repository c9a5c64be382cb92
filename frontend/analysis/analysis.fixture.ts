// Builds small analyses for tests: a real PNG (8-bit RGBA, zlib from fflate) and a snapshot that holds
// every kind of value the format must carry exactly.
import { zlibSync } from "fflate";
import type { AnalysisSnapshot } from "./analysisSnapshot";
import { pngChunk } from "./pngStructure";

export { pngChunk };

export function concatBytes(...parts: Uint8Array[]): Uint8Array {
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

export const PNG_SIGNATURE = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a);

export function ihdrChunk(width: number, height: number, bitDepth = 8, colourType = 6): Uint8Array {
  const data = new Uint8Array(13);
  const view = new DataView(data.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  data[8] = bitDepth;
  data[9] = colourType;
  return pngChunk("IHDR", data);
}

/** RGBA pixels, every row with filter type 0; the values follow (x, y) so images differ. */
export function idatChunk(width: number, height: number): Uint8Array {
  const raw = new Uint8Array(height * (1 + 4 * width));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = y * (1 + 4 * width) + 1 + 4 * x;
      raw.set([(x * 37) & 0xff, (y * 91) & 0xff, (x * y) & 0xff, 255], at);
    }
  }
  return pngChunk("IDAT", zlibSync(raw));
}

export const iendChunk = () => pngChunk("IEND", new Uint8Array(0));
export const textChunk = (text: string) => pngChunk("tEXt", new TextEncoder().encode(text));

/** A 16-bit gray PNG whose values follow (x, y) up to 4095, as a 12-bit raw scan holds them. */
export function png16Bytes(width: number, height: number): Uint8Array {
  const raw = new Uint8Array(height * (1 + 2 * width));
  const view = new DataView(raw.buffer);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++)
      view.setUint16(y * (1 + 2 * width) + 1 + 2 * x, (x * 331 + y * 97) % 4096);
  }
  return concatBytes(
    PNG_SIGNATURE,
    ihdrChunk(width, height, 16, 0),
    pngChunk("IDAT", zlibSync(raw)),
    iendChunk(),
  );
}

/** The sample analysis of a 12-bit raw scan: its image a 16-bit gray PNG with its ceiling. */
export function rawScanSnapshot(): AnalysisSnapshot {
  const sample = sampleSnapshot();
  return { ...sample, image: { width: 12, height: 10, ceiling: 4095, png: png16Bytes(12, 10) } };
}

export function pngBytes(width: number, height: number): Uint8Array {
  return concatBytes(
    PNG_SIGNATURE,
    ihdrChunk(width, height),
    idatChunk(width, height),
    iendChunk(),
  );
}

/**
 * A snapshot with binary32 values widened to binary64 (as the engine reports them), a -0, numbers
 * near both ends of the binary64 range, optional fields present and absent, an empty group and a
 * group summary with nested nulls.
 */
export function sampleSnapshot(): AnalysisSnapshot {
  return {
    quorvelVersion: "0.2.0",
    engineVersion: 1,
    createdAt: "2026-12-16T18:00:00.000Z",
    source: { name: "blot.jpg", size: 123456, sha256: "ab".repeat(32) },
    preparation: {
      originalWidth: 5000,
      originalHeight: 3000,
      downscaled: true,
      rotationAngle: 359.5,
      crop: { x: -0.25, y: 3.75, width: 12.5, height: 10 },
    },
    image: { width: 12, height: 10, png: pngBytes(12, 10) },
    rois: [
      {
        id: 1,
        cx: Math.fround(3.3),
        cy: 4,
        radius: Math.fround(2.2),
        type: "sample",
        label: "A1",
        group: "WT",
      },
      { id: 7, cx: 0.1 + 0.2, cy: 5e-324, radius: 1.5, type: "standard", label: "", amount: -0 },
      {
        id: 4294967295,
        cx: 11,
        cy: 9,
        radius: 20,
        type: "standard",
        group: "ASO-Cntrl",
        amount: 2.5,
      },
      { id: 3, cx: 6, cy: 6, radius: 1e-300, type: "sample" },
    ],
    groups: ["WT", "ASO-Cntrl", "空白組"],
    settings: {
      polarity: "light-on-dark",
      quantMode: "od",
      backgroundMethod: "rolling-ball",
      rollingBallRadius: 60,
      rollingBallAuto: false,
      saturationWarnPercent: 5,
      detection: {
        sensitivity: Math.fround(0.85),
        enhanceFaint: true,
        thresholdMethod: "li",
        margin: 0.05,
        defaultRadius: 20,
        includeEmptyPositions: false,
      },
      groupReference: "WT",
      groupQuantity: "ctcf",
      curveModel: "four-parameter-logistic",
      amountUnit: "ng/µL",
    },
    results: {
      rows: [
        {
          id: 1,
          type: "sample",
          mean: Math.fround(180.123),
          integratedDensity: Math.fround(2737.87),
          background: 220,
          corrected: Math.fround(39.877),
          relativePercent: 100,
          saturated: true,
          saturatedPercent: Math.fround(5.26),
          rawIntDen: 2737,
          ctcf: -0,
          od: Math.fround(0.15),
        },
        {
          id: 4294967295,
          type: "standard",
          mean: 0,
          integratedDensity: 0,
          background: 1.7976931348623157e308,
          corrected: 0,
          relativePercent: 0,
          saturated: false,
          saturatedPercent: 0,
          rawIntDen: 0,
          ctcf: -1e21,
        },
      ],
      groups: [
        {
          name: "WT",
          members: [{ id: 1, value: Math.fround(39.877), saturated: true }],
          withoutValue: [],
          statistics: { mean: Math.fround(39.877), sd: null },
          comparison: { foldChange: null, unavailable: { foldChange: "is-reference" } },
        },
      ],
    },
  };
}
