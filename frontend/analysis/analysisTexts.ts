// Texts of saving and opening analysis files: one message for every reason a file is not opened or
// an analysis not saved (the reason is the key).
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "../texts/textTable";
import type { AnalysisOpenRefusal, AnalysisSaveRefusal } from "./analysisRefusal";

const zhTW = {
  saveAnalysis: "儲存分析",
  downloadFigure: "下載圖片",
  analysisNotOpened: "未開啟分析檔，目前的工作區維持不變。",
  dismissNotice: "關閉提示",

  // Rows measured again after opening (placeholders: {differing} {total} {stored} {current})
  rowsEqual: "重新定量的 {total} 列結果與分析檔中儲存的結果完全相同。",
  rowsDiffer:
    "重新定量後有 {differing} 列（共 {total} 列）與分析檔中儲存的結果不同：儲存時使用引擎版本 {stored}，目前為引擎版本 {current}。下表顯示目前引擎的結果。",
  figureFailed: "無法產生圖片。",
  // The strip under a downloaded figure ({radius} {version})
  figureBackgroundAnnular: "背景：環形法",
  figureBackgroundRollingBall: "背景：Rolling Ball，半徑 {radius} px",
  figureVersion: "Quorvel {version}",
  // The original file's encoding on the strip ({bits})
  figureBitDepth: "{bits} 位元",
  figureFloat: "32 位元浮點",
  figureLevelsMissing: "灰階層級有缺漏",

  // Opening refused
  tooLarge: "分析檔超過 64MB 上限",
  notJson: "無法讀取分析檔：內容不是有效的 JSON。",
  notAnalysis: "這不是 Quorvel 分析檔。",
  newerVersion: "此分析檔由較新版本的 Quorvel 儲存，請先更新 Quorvel 再開啟。",
  invalidStructure: "分析檔缺少必要欄位，或欄位格式有誤。",
  absurdValues: "分析檔含有不合理的數值（例如負的半徑、重複的 ROI 編號或過多的 ROI）。",
  imageCorrupt: "分析檔內的影像已損毀或不完整。",
  imageHashMismatch: "分析檔內的影像與記錄的 SHA-256 不符，檔案可能已被修改。",
  unreadable: "讀取分析檔時發生錯誤。",

  // Saving refused
  saveTooLarge: "分析檔會超過 64MB 上限，無法儲存。",
  saveFailed: "無法儲存分析。",
} as const satisfies Record<AnalysisOpenRefusal | AnalysisSaveRefusal, string> &
  Record<string, string>;

export type AnalysisTextKey = keyof typeof zhTW;

const en: Record<AnalysisTextKey, string> = {
  saveAnalysis: "Save Analysis",
  downloadFigure: "Download Figure",
  analysisNotOpened: "The analysis was not opened; the current workspace is unchanged.",
  dismissNotice: "Dismiss",

  rowsEqual: "All {total} rows measured again are identical to the results stored in the analysis.",
  rowsDiffer:
    "{differing} of {total} rows measured again differ from the results stored in the analysis (stored with engine version {stored}, measured now with engine version {current}). The current engine's results are shown.",
  figureFailed: "The figure could not be made.",
  figureBackgroundAnnular: "Background: annular ring",
  figureBackgroundRollingBall: "Background: rolling ball, radius {radius} px",
  figureVersion: "Quorvel {version}",
  figureBitDepth: "{bits}-bit",
  figureFloat: "32-bit float",
  figureLevelsMissing: "levels missing",

  tooLarge: "Analysis file exceeds 64MB limit",
  notJson: "The analysis file cannot be read: it is not valid JSON.",
  notAnalysis: "This is not a Quorvel analysis file.",
  newerVersion: "This analysis was saved by a newer version of Quorvel. Update Quorvel to open it.",
  invalidStructure: "The analysis file lacks required fields or has fields in the wrong form.",
  absurdValues:
    "The analysis file holds impossible values (such as a negative radius, a repeated ROI number or too many ROIs).",
  imageCorrupt: "The image inside the analysis file is damaged or incomplete.",
  imageHashMismatch:
    "The image inside the analysis file does not match its recorded SHA-256; the file may have been altered.",
  unreadable: "An error occurred while reading the analysis file.",

  saveTooLarge: "The analysis file would exceed the 64MB limit and cannot be saved.",
  saveFailed: "The analysis could not be saved.",
};

export const analysisTexts: TextTable<AnalysisTextKey> = { "zh-TW": zhTW, en };
