// What the interface says of a raw scan beside its name: the file's sample depth and the range
// of its values, and the page shown of a file of several, e.g. "16-bit · 1,012–65,535".
import { rawScanTexts, type Language } from "../../texts";
import type { RawScan } from "../model/rawScan";

export function rawScanLabel(scan: RawScan, language: Language): string {
  const t = rawScanTexts[language];
  const number = new Intl.NumberFormat(language === "en" ? "en-US" : "zh-TW");
  const depth =
    scan.sampleFormat === "float"
      ? t.floatLabel
      : t.bitDepthLabel.replace("{bits}", String(scan.bitsPerSample));
  const parts = [depth, `${number.format(scan.min)}–${number.format(scan.max)}`];
  if (scan.pageCount > 1) {
    parts.push(
      t.pageLabel
        .replace("{page}", String(scan.page + 1))
        .replace("{count}", String(scan.pageCount)),
    );
  }
  return parts.join(" · ");
}
