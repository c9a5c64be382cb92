// Texts of the export bar.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  apa: "複製 APA",
  copied: "已複製",
  csv: "下載 CSV",
} as const;

export type ExportTextKey = keyof typeof zhTW;

const en: Record<ExportTextKey, string> = {
  apa: "Copy APA",
  copied: "Copied",
  csv: "Download CSV",
};

export const exportTexts: TextTable<ExportTextKey> = { "zh-TW": zhTW, en };
