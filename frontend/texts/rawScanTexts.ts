// Texts of raw scans (TIFF files and 16-bit PNGs): their refusals, the bit-depth label beside the
// image name, the display window and the page chooser.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  tiffTooLarge: "TIFF 檔案超過 256MB 上限",
  scanUnsupported:
    "此 TIFF 檔案未開啟，不支援的項目：{what}。可讀取 8 或 16 位元灰階、32 位元浮點灰階，以及 8 或 16 位元 RGB 影像，未壓縮或以 LZW、Deflate、PackBits 壓縮。",
  scanFloatRange: "此 TIFF 檔案未開啟：其浮點數值超出 0–1 與 0–65535 的範圍。",
  featureBigTiff: "BigTIFF 格式",
  featurePalette: "索引色（調色盤）影像",
  featureCmyk: "CMYK 色彩",
  featureColorModel: "此色彩模式",
  featureOneBit: "1 位元黑白影像",
  featureBitDepth: "每樣本 {bits} 位元的資料",
  featureSigned: "有號整數樣本",
  featureJpeg: "TIFF 內的 JPEG 壓縮",
  featureCompression: "壓縮方式 {code}",
  featureLayout: "此資料排列方式（分開的色彩平面、旋轉或鏡像的方向，或浮點預測器）",
  bitDepthLabel: "{bits} 位元",
  floatLabel: "32 位元浮點",
  pageLabel: "第 {page}/{count} 頁",
  displayWindow: "顯示範圍",
  displayWindowHint:
    "把黑點與白點之間的數值展開到螢幕的灰階；「自動」取數值的第 0.1 與第 99.9 百分位數。只影響影像顯示，不影響量化。",
  windowBlack: "黑點",
  windowWhite: "白點",
  windowAuto: "自動",
  page: "頁面",
  pageHint: "此檔案含有多張影像；選擇一頁會把它當作新影像開啟，如同更換圖片。",
};

export type RawScanTextKey = keyof typeof zhTW;

const en: Record<RawScanTextKey, string> = {
  tiffTooLarge: "TIFF file exceeds 256MB limit",
  scanUnsupported:
    "This TIFF file was not opened: {what} is not supported. Gray images of 8 or 16 bits or 32-bit floating point and RGB images of 8 or 16 bits are read, uncompressed or compressed with LZW, Deflate or PackBits.",
  scanFloatRange:
    "This TIFF file was not opened: its floating-point values lie outside both 0–1 and 0–65535.",
  featureBigTiff: "the BigTIFF format",
  featurePalette: "indexed colour (a palette)",
  featureCmyk: "CMYK colour",
  featureColorModel: "this colour model",
  featureOneBit: "1-bit black and white",
  featureBitDepth: "data of {bits} bits per sample",
  featureSigned: "signed integer data",
  featureJpeg: "JPEG compression inside TIFF",
  featureCompression: "compression method {code}",
  featureLayout:
    "this data layout (separate colour planes, a turned or mirrored orientation, or a floating-point predictor)",
  bitDepthLabel: "{bits}-bit",
  floatLabel: "32-bit float",
  pageLabel: "page {page} of {count}",
  displayWindow: "Display window",
  displayWindowHint:
    "Spreads the values between the black and white points over the screen's gray levels; Auto takes the 0.1th and 99.9th percentiles of the values. It only changes the displayed image; it does not affect quantification.",
  windowBlack: "Black",
  windowWhite: "White",
  windowAuto: "Auto",
  page: "Page",
  pageHint:
    "This file holds several images; choosing a page opens it as a new image, as Replace Image does.",
};

export const rawScanTexts: TextTable<RawScanTextKey> = { "zh-TW": zhTW, en };
