import { encode as encodePng } from "fast-png";
import { unzlibSync, zlibSync } from "fflate";
import { describe, expect, it } from "vitest";
import { pngChunk } from "../../analysis/pngStructure";
import { pngImageDataBytes, refuseInflationBeyondHeader } from "./pngInflateBound";

function png(width: number, height: number, chunks: Uint8Array[], colorType = 0): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([16, colorType, 0, 0, 0], 8);
  const parts = [
    Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    ...chunks,
    pngChunk("IEND", new Uint8Array(0)),
  ];
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  parts.reduce((at, part) => (out.set(part, at), at + part.length), 0);
  return out;
}

describe("the image data's inflated size", () => {
  it("is what a real 16-bit file inflates to", () => {
    const file = encodePng({
      width: 5,
      height: 3,
      channels: 3,
      depth: 16,
      data: new Uint16Array(45),
    });
    const view = new DataView(file.buffer, file.byteOffset);
    const idat = file.subarray(8 + 25 + 8, 8 + 25 + 8 + view.getUint32(33));
    expect(unzlibSync(idat).length).toBe(pngImageDataBytes(5, 3, 16, 2, false));
  });

  it.each([
    // Adam7 passes of a 3 × 3 image: 1×1, —, —, 1×1, 2×1, 1×2, 3×1 pixels.
    [3, 3, 8, 0, true, 2 + 2 + 3 + 4 + 4],
    [1, 1, 16, 6, true, 9],
    [8, 8, 1, 0, false, 16],
  ])("%i × %i, %i bits, colour type %i, interlaced %s", (w, h, depth, type, interlaced, bytes) => {
    expect(pngImageDataBytes(w, h, depth, type, interlaced)).toBe(bytes);
  });
});

describe("refusing data that inflates beyond its header", () => {
  const rows = (count: number) => zlibSync(new Uint8Array(count * 7)); // 3 gray pixels a row

  it("passes data of the declared size", () => {
    expect(() => refuseInflationBeyondHeader(png(3, 3, [pngChunk("IDAT", rows(3))]))).not.toThrow();
  });

  it.each([
    ["one row too many", png(3, 3, [pngChunk("IDAT", rows(4))]), /image data inflates/],
    // 16 MB of zeros, some 16 KB compressed.
    ["a stream of zeros", png(3, 3, [pngChunk("IDAT", rows(2_400_000))]), /image data inflates/],
    [
      "a colour profile of 32 MB",
      png(3, 3, [
        pngChunk(
          "iCCP",
          Uint8Array.from([...Buffer.from("p"), 0, 0, ...zlibSync(new Uint8Array(32 << 20))]),
        ),
        pngChunk("IDAT", rows(3)),
      ]),
      /colour profile/,
    ],
  ])("%s", (_, file, message) => {
    expect(() => refuseInflationBeyondHeader(file)).toThrow(message);
  });
});
