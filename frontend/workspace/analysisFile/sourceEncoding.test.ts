import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import type { RawScan } from "../model/rawScan";
import { processedCopyOf, sourceEncodingOf } from "./sourceEncoding";

const testdata = (name: string) =>
  new Blob([readFileSync(new URL(`../../../testdata/${name}`, import.meta.url))]);

describe("the encoding of a source file", () => {
  it.each([
    ["dotblot-asyn-striatum-dark-3rows-saturated.jpg", { format: "jpeg", bitDepth: 8 }],
    // Where no decoder reads its pixels (here, outside a browser), a PNG's levels are not claimed.
    ["synthetic-chemilum-light-on-dark-3x4-8bit-export.png", { format: "png", bitDepth: 8 }],
  ])("%s is told by its bytes", async (name, encoding) => {
    expect(await sourceEncodingOf(testdata(name), undefined)).toStrictEqual(encoding);
  });

  it("of a raw scan is its own format and depth", async () => {
    const raw = { format: "tiff", bitsPerSample: 16 } as RawScan;
    expect(await sourceEncodingOf(testdata("csv-cells.json"), raw)).toStrictEqual({
      format: "tiff",
      bitDepth: 16,
    });
  });

  it("of a file of no known format is not known", async () => {
    expect(await sourceEncodingOf(testdata("csv-cells.json"), undefined)).toBeNull();
  });
});

it.each([
  [{ format: "jpeg", bitDepth: 8 }, "jpeg"],
  [{ format: "png", bitDepth: 8, levelsMissing: true }, "stretched"],
  [{ format: "png", bitDepth: 8, levelsMissing: false }, null],
  [{ format: "png", bitDepth: 8 }, null],
  [{ format: "tiff", bitDepth: 16 }, null],
  [null, null],
] as const)("%o is a processed copy: %s", (encoding, copy) => {
  expect(processedCopyOf(encoding)).toBe(copy);
});
