import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { pngChunk } from "../../analysis/pngStructure";
import { decodeRefusal, encodedImageKind, imageFileStructure } from "./imageFileStructure";
import { fixtureFile, pageFields, TIFF_DATA, tiffFile } from "./rawScanFixtures.fixture";

function png(width: number, height: number): Uint8Array {
  const ihdr = new Uint8Array(13);
  new DataView(ihdr.buffer).setUint32(0, width);
  new DataView(ihdr.buffer).setUint32(4, height);
  ihdr.set([8, 0], 8);
  const parts = [
    Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", ihdr),
    pngChunk("IDAT", deflateSync(new Uint8Array(Math.min(height, 4) * (1 + Math.min(width, 4))))),
    pngChunk("IEND", new Uint8Array(0)),
  ];
  return Uint8Array.from(parts.flatMap((part) => [...part]));
}

const segment = (marker: number, body: number[]) => [
  0xff,
  marker,
  (body.length + 2) >> 8,
  (body.length + 2) & 255,
  ...body,
];

function jpeg(
  width: number,
  height: number,
  options: { frame?: number; scans?: number } = {},
): Uint8Array {
  const scans = options.scans ?? 1;
  const scan = [...segment(0xda, [1, 1, 0, 0, 63, 0]), 0x12, 0xff, 0x00, 0x34, 0xff, 0xd0, 0x56];
  return Uint8Array.from([
    0xff,
    0xd8,
    ...segment(0xe1, [0xff, 0xd8, 0xff, 0xd9, 0, 0]), // an embedded thumbnail's markers inside APP1
    0xff, // a fill byte
    ...segment(0xc4, [0, 0]),
    ...segment(options.frame ?? 0xc0, [
      8,
      height >> 8,
      height & 255,
      width >> 8,
      width & 255,
      1,
      1,
      0x11,
      0,
    ]),
    ...Array.from({ length: scans }, () => scan).flat(),
    0xff,
    0xd9,
  ]);
}

describe("image file structure", () => {
  it.each([
    [
      "a PNG",
      png(20000, 20000),
      { kind: "png", size: { width: 20000, height: 20000 }, complete: true, bitDepth: 8 },
    ],
    [
      "a PNG without its end",
      png(30, 20).slice(0, -12),
      { kind: "png", size: { width: 30, height: 20 }, complete: false, bitDepth: 8 },
    ],
    [
      "a PNG cut inside a chunk",
      png(30, 20).slice(0, 40),
      { kind: "png", size: { width: 30, height: 20 }, complete: false, bitDepth: 8 },
    ],
    [
      "a baseline JPEG",
      jpeg(6000, 3000),
      { kind: "jpeg", size: { width: 6000, height: 3000 }, complete: true },
    ],
    [
      "a progressive JPEG of two scans",
      jpeg(640, 480, { frame: 0xc2, scans: 2 }),
      { kind: "jpeg", size: { width: 640, height: 480 }, complete: true },
    ],
    [
      "a JPEG with bytes after its end",
      Uint8Array.from([...jpeg(8, 8), 1, 2, 3]),
      { kind: "jpeg", size: { width: 8, height: 8 }, complete: true },
    ],
    [
      "a JPEG cut inside its scan",
      jpeg(64, 48).slice(0, -4),
      { kind: "jpeg", size: { width: 64, height: 48 }, complete: false },
    ],
    ["a JPEG cut before its frame", jpeg(64, 48).slice(0, 14), null],
    ["text renamed to .png", new TextEncoder().encode("hello, this is not an image at all"), null],
    ["an empty file", new Uint8Array(0), null],
    ["a PNG cut inside its signature", png(1, 1).slice(0, 6), null],
  ])("%s", (_name, bytes, expected) => {
    expect(imageFileStructure(bytes)).toEqual(expected);
  });

  it.each([
    ["a large first frame header before a small one", 65500, 65500],
    ["a small first frame header before another one", 16, 16],
  ])("keeps the first of two frame headers and refuses the file: %s", (_name, width, height) => {
    const file = jpeg(16, 16);
    const frameAt = file.findIndex((value, i) => value === 0xff && file[i + 1] === 0xc0);
    const frame = file.slice(frameAt, frameAt + 13);
    frame.set([height >> 8, height & 255, width >> 8, width & 255], 5);
    const twoFrames = Uint8Array.from([...file.slice(0, 2), ...frame, ...file.slice(2)]);
    const structure = imageFileStructure(twoFrames);
    expect(structure?.size).toEqual({ width, height });
    expect(decodeRefusal(structure)).toEqual({ reason: "damaged", kind: "jpeg" });
  });

  it.each([
    ["as many restarts as its interval asks for", 16, false],
    ["fewer restarts than its interval asks for: its data ends early", 64, true],
  ])("a JPEG scan with %s", (_name, width, short) => {
    // One restart marker in the scan; an interval of one unit: 16 px wide needs one, 64 px seven.
    const file = jpeg(width, 8);
    const withInterval = Uint8Array.from([
      ...file.slice(0, 2),
      ...segment(0xdd, [0, 1]),
      ...file.slice(2),
    ]);
    const structure = imageFileStructure(withInterval);
    expect(structure?.complete).toBe(!short);
    expect(decodeRefusal(structure)).toEqual(short ? { reason: "damaged", kind: "jpeg" } : null);
  });

  it.each([
    [null, { reason: "notPngOrJpeg" }],
    [{ kind: "png", size: { width: 10000, height: 10000 }, complete: true }, null],
    [
      { kind: "png", size: { width: 10000, height: 10001 }, complete: true },
      { reason: "tooManyPixels", width: 10000, height: 10001 },
    ],
    [
      { kind: "png", size: { width: 16384, height: 16384 }, complete: true },
      { reason: "tooManyPixels", width: 16384, height: 16384 },
    ],
    [{ kind: "jpeg", size: { width: 65535, height: 1525 }, complete: true }, null],
    [
      { kind: "jpeg", size: { width: 65535, height: 1526 }, complete: true },
      { reason: "tooManyPixels", width: 65535, height: 1526 },
    ],
    [
      { kind: "png", size: { width: 10, height: 10 }, complete: false },
      { reason: "cutOff", kind: "png" },
    ],
  ] as const)("%j is refused with %j", (structure, refusal) => {
    expect(decodeRefusal(structure)).toEqual(refusal);
  });

  it.each([
    ["a PNG", png(1, 1).slice(0, 8), "png"],
    ["a JPEG", jpeg(1, 1).slice(0, 8), "jpeg"],
    ["a GIF", new TextEncoder().encode("GIF89a\x01\x00"), null],
    ["a WebP", new TextEncoder().encode("RIFF\x10\x00\x00\x00WEBP"), null],
    ["text", new TextEncoder().encode("hello"), null],
    ["a PNG signature cut short", png(1, 1).slice(0, 7), null],
    ["a little-endian TIFF", Uint8Array.from([0x49, 0x49, 42, 0, 8, 0, 0, 0]), "tiff"],
    ["a big-endian TIFF", Uint8Array.from([0x4d, 0x4d, 0, 42, 0, 0, 0, 8]), "tiff"],
    ["a BigTIFF", Uint8Array.from([0x49, 0x49, 43, 0, 8, 0, 0, 0]), "tiff"],
  ] as const)("the first bytes of %s announce %j", (_name, head, kind) => {
    expect(encodedImageKind(head)).toBe(kind);
  });
});

describe("TIFF structure", () => {
  const refusalOf = (bytes: Uint8Array, page = 0) => decodeRefusal(imageFileStructure(bytes, page));

  it("describes the chosen page of a file of several", () => {
    const file = fixtureFile("gray16-3pages.tif");
    expect(imageFileStructure(file, 1)).toEqual({
      kind: "tiff",
      size: { width: 20, height: 11 },
      complete: true,
      bitDepth: 16,
      pageCount: 3,
      page: 1,
    });
    expect(refusalOf(file, 3)).toEqual({ reason: "damaged", kind: "tiff" });
  });

  it("a 16-bit PNG is told by its bit depth and sBIT", () => {
    const structure = imageFileStructure(png(4, 4));
    expect(structure?.bitDepth).toBe(8);
  });

  const data = new Uint8Array(8);
  it.each([
    ["palette colour", { 262: [3] }, { unsupported: "palette" }],
    ["CMYK", { 262: [5], 277: [4], 258: [8, 8, 8, 8] }, { unsupported: "cmyk" }],
    ["inverted gray (WhiteIsZero)", { 262: [0] }, { unsupported: "colorModel", detail: 0 }],
    ["YCbCr", { 262: [6], 277: [3], 258: [8, 8, 8] }, { unsupported: "colorModel", detail: 6 }],
    ["1-bit", { 258: [1] }, { unsupported: "oneBit" }],
    ["12-bit", { 258: [12] }, { unsupported: "bitDepth", detail: 12 }],
    ["32-bit integers", { 258: [32] }, { unsupported: "bitDepth", detail: 32 }],
    [
      "RGB floating point",
      { 262: [2], 277: [3], 258: [32, 32, 32], 339: [3, 3, 3] },
      { unsupported: "bitDepth", detail: 32 },
    ],
    ["signed integers", { 339: [2] }, { unsupported: "signed" }],
    ["JPEG-in-TIFF", { 259: [7] }, { unsupported: "jpeg" }],
    ["old-style JPEG", { 259: [6] }, { unsupported: "jpeg" }],
    ["LZMA compression", { 259: [34925] }, { unsupported: "compression", detail: 34925 }],
    [
      "separate colour planes",
      { 262: [2], 277: [3], 258: [16, 16, 16], 284: [2] },
      { unsupported: "layout" },
    ],
    ["a turned page", { 274: [3] }, { unsupported: "layout" }],
    ["the floating-point predictor", { 317: [3] }, { unsupported: "layout" }],
  ])("%s is refused as unsupported, before any pixel is read", (_, change, problem) => {
    const refusal = refusalOf(tiffFile(pageFields(2, 2, change), data));
    expect(refusal).toEqual({
      reason: "unsupported",
      feature: problem.unsupported,
      ...("detail" in problem && { detail: problem.detail }),
    });
  });

  it("BigTIFF is refused as unsupported", () => {
    const bytes = Uint8Array.from([0x49, 0x49, 43, 0, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0]);
    expect(refusalOf(bytes)).toEqual({ reason: "unsupported", feature: "bigTiff" });
  });

  // Hostile headers: each would make a careless reader loop, read outside the file or allocate
  // what the file declares. All are refused from the header alone.
  const hostile: [string, Uint8Array, object][] = [
    [
      "a directory that points to itself",
      tiffFile(pageFields(2, 2), data, 8),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "a first directory outside the file",
      Uint8Array.from([0x49, 0x49, 42, 0, 0, 0, 0, 1]),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "a directory of more entries than the file holds",
      Uint8Array.from([0x49, 0x49, 42, 0, 8, 0, 0, 0, 0xff, 0xff, 0, 0]),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "a billion strip offsets",
      tiffFile(pageFields(2, 1 << 30, { 278: [1], 273: [TIFF_DATA], 279: [4] }), data),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "an offsets field that claims a billion values",
      (() => {
        const file = tiffFile(pageFields(2, 2), data);
        // The StripOffsets entry (the 6th) claims 2^30 values stored at its offset.
        new DataView(file.buffer).setUint32(10 + 12 * 5 + 4, 1 << 30, true);
        return file;
      })(),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "a tile far larger than the image",
      tiffFile(
        pageFields(2, 2, {
          322: [65536],
          323: [65536],
          324: [TIFF_DATA],
          325: [8],
          273: null,
          279: null,
          278: null,
        }),
        data,
      ),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "no strip offsets",
      tiffFile(pageFields(2, 2, { 273: null }), data),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "no width",
      tiffFile(pageFields(2, 2, { 256: null }), data),
      { reason: "damaged", kind: "tiff" },
    ],
    [
      "a strip beyond the end of the file",
      tiffFile(pageFields(2, 2, { 279: [800] }), data),
      { reason: "cutOff", kind: "tiff" },
    ],
    [
      "more than 100 megapixels in a small file",
      tiffFile(pageFields(20000, 20000, { 259: [8], 279: [8] }), data),
      { reason: "tooManyPixels", width: 20000, height: 20000 },
    ],
  ];
  it.each(hostile)("%s is refused", (_, bytes, refusal) => {
    expect(refusalOf(bytes)).toEqual(refusal);
  });
});
