import { describe, expect, it } from "vitest";
import { ImageRefusedError } from "./imageFileStructure";
import { decodeScan } from "./rawScanDecode";
import {
  FIXTURE_HEIGHT as H,
  FIXTURE_WIDTH as W,
  fixtureFile,
  gray16At,
  gray8At,
  pageFields,
  patternValues,
  png16,
  rgb16At,
  tiffFile,
} from "./rawScanFixtures.fixture";

const luma = ([r, g, b]: number[]) => Math.round(0.299 * r! + 0.587 * g! + 0.114 * b!);

function raw(bytes: Uint8Array, page?: number) {
  const decoded = decodeScan(bytes, page);
  if (decoded.kind !== "raw") throw new Error("not a raw scan");
  return decoded.scan;
}

describe("16-bit and floating-point TIFF pages decode to their values", () => {
  const gray = patternValues(gray16At);
  const rgbGray = patternValues((x, y) => luma(rgb16At(x, y)));
  it.each([
    ["gray16.tif", gray, 16, "unsigned"],
    ["gray16-be.tif", gray, 16, "unsigned"],
    ["gray16-lzw.tif", gray, 16, "unsigned"],
    ["gray16-lzw-pred.tif", gray, 16, "unsigned"],
    ["gray16-be-zip-pred.tif", gray, 16, "unsigned"],
    ["gray16-packbits.tif", gray, 16, "unsigned"],
    ["gray16-be-lzw-pred-tiles.tif", gray, 16, "unsigned"],
    ["gray16-packbits-tiles.tif", gray, 16, "unsigned"],
    ["gray16-zip-tiles.tif", gray, 16, "unsigned"],
    ["rgb16.tif", rgbGray, 16, "unsigned"],
    ["rgba16.tif", rgbGray, 16, "unsigned"],
    ["rgb16-be-zip-pred-tiles.tif", rgbGray, 16, "unsigned"],
    ["rgb16-packbits.tif", rgbGray, 16, "unsigned"],
    ["rgb16-lzw-pred.tif", rgbGray, 16, "unsigned"],
    ["float-unit.tif", gray, 32, "float"],
    ["float-counts.tif", gray, 32, "float"],
    ["float-counts-be-zip.tif", gray, 32, "float"],
  ])("%s", (name, expected, bitsPerSample, sampleFormat) => {
    const scan = raw(fixtureFile(name));
    expect([scan.gray.width, scan.gray.height]).toEqual([W, H]);
    expect([...scan.gray.data]).toEqual(expected);
    expect(scan).toMatchObject({ format: "tiff", bitsPerSample, sampleFormat, pageCount: 1 });
    expect([scan.min, scan.max]).toEqual([Math.min(...expected), Math.max(...expected)]);
    expect(scan.gray.ceiling).toBe(65535);
  });

  it("MaxSampleValue is the ceiling of 12-bit data", () => {
    const scan = raw(fixtureFile("gray12-max4095.tif"));
    expect([...scan.gray.data]).toEqual(patternValues((x, y) => gray16At(x, y) % 4096));
    expect(scan.gray.ceiling).toBe(4095);
  });

  it("floating-point values outside both readings are refused", () => {
    expect(() => decodeScan(fixtureFile("float-negative.tif"))).toThrow(
      expect.objectContaining({ refusal: { reason: "unsupported", feature: "floatRange" } }),
    );
  });
});

describe("pages", () => {
  const file = fixtureFile("gray16-3pages.tif");
  it.each([
    [0, W, H],
    [1, 20, 11],
    [2, 9, 30],
  ])("page %i of three is read with its own size and values", (page, width, height) => {
    const scan = raw(file, page);
    expect(scan).toMatchObject({ page, pageCount: 3 });
    expect([scan.gray.width, scan.gray.height]).toEqual([width, height]);
    expect([...scan.gray.data]).toEqual(
      patternValues((x, y) => gray16At(x, y, page), width, height),
    );
  });

  it("a page beyond the last is refused as damaged", () => {
    expect(() => decodeScan(file, 3)).toThrow(ImageRefusedError);
  });
});

describe("8-bit TIFF pages are ordinary images", () => {
  it.each([
    ["gray8.tif", 1, patternValues(gray8At)],
    ["gray8-lzw-pred.tif", 1, patternValues(gray8At)],
    [
      "rgb8-be-packbits-tiles.tif",
      3,
      patternValues((x, y) => gray8At(x, y)).flatMap((v, i) => [v, 255 - v, i % W]),
    ],
  ])("%s", (name, channels, samples) => {
    const decoded = decodeScan(fixtureFile(name));
    expect(decoded).toMatchObject({ kind: "eightBit", width: W, height: H, channels });
    if (decoded.kind === "eightBit") expect([...decoded.samples]).toEqual(samples);
  });
});

describe("16-bit PNG", () => {
  const values = [0, 1, 4095, 300, 65535, 7, 12, 900, 4000];
  it.each([
    [1, values, values],
    [2, values.flatMap((v) => [v, 9]), values],
    [3, values.flatMap((v) => [v, v, 0]), values.map((v) => luma([v, v, 0]))],
    [4, values.flatMap((v) => [v, 1, 2, 3]), values.map((v) => luma([v, 1, 2]))],
  ] as const)("with %i channels reads its 16-bit values", (channels, samples, gray) => {
    const scan = raw(png16(3, 3, channels, [...samples]));
    expect([...scan.gray.data]).toEqual(gray);
    expect(scan).toMatchObject({ format: "png", bitsPerSample: 16, pageCount: 1 });
  });

  it("sBIT gives the ceiling when no value is above it", () => {
    const twelve = values.map((v) => v % 4096);
    expect(raw(png16(3, 3, 1, twelve, 12)).gray.ceiling).toBe(4095);
    expect(
      raw(
        png16(
          3,
          3,
          3,
          twelve.flatMap((v) => [v, v, v]),
          12,
        ),
      ).gray.ceiling,
    ).toBe(4095);
  });

  it("sBIT of data scaled to 16 bits, as the format asks, leaves the ceiling at 65535", () => {
    expect(raw(png16(3, 3, 1, values, 12)).gray.ceiling).toBe(65535);
  });
});

describe("a damaged strip is refused, not shown with made-up pixels", () => {
  it.each([
    ["PackBits that ends early", 32773, Uint8Array.from([3, 1, 2, 3, 4])],
    ["Deflate that is not Deflate", 8, Uint8Array.from([1, 2, 3, 4, 5, 6])],
    ["LZW that is not LZW", 5, Uint8Array.from([0xff, 0xff, 0xff])],
  ])("%s", (_, compression, data) => {
    const file = tiffFile(pageFields(2, 2, { 259: [compression], 279: [data.length] }), data);
    expect(() => decodeScan(file)).toThrow(
      expect.objectContaining({ refusal: { reason: "damaged", kind: "tiff" } }),
    );
  });
});
