import { expect, it } from "vitest";
import type { RawScan } from "../model/rawScan";
import { rawScanLabel } from "./rawScanLabel";

const scan = (change: Partial<RawScan>): RawScan => ({
  gray: { width: 1, height: 1, data: new Uint16Array(1), ceiling: 65535 },
  format: "tiff",
  bitsPerSample: 16,
  sampleFormat: "unsigned",
  min: 1012,
  max: 65535,
  pageCount: 1,
  page: 0,
  ...change,
});

it.each([
  [{}, "en", "16-bit · 1,012–65,535"],
  [{}, "zh-TW", "16 位元 · 1,012–65,535"],
  [{ bitsPerSample: 32, sampleFormat: "float", min: 0, max: 900 }, "en", "32-bit float · 0–900"],
  [{ pageCount: 3, page: 1 }, "en", "16-bit · 1,012–65,535 · page 2 of 3"],
  [{ pageCount: 3, page: 2 }, "zh-TW", "16 位元 · 1,012–65,535 · 第 3/3 頁"],
] as const)("%j in %s reads %j", (change, language, label) => {
  expect(rawScanLabel(scan(change), language)).toBe(label);
});
