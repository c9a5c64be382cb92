// Texts of the error screen around the workspace.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  title: "工具發生錯誤",
  desc: "計算過程中遇到非預期的問題。請重新整理頁面或嘗試不同的輸入資料。",
  retry: "重試",
} as const;

export type ErrorScreenTextKey = keyof typeof zhTW;

const en: Record<ErrorScreenTextKey, string> = {
  title: "Tool Error",
  desc: "An unexpected error occurred during calculation. Please refresh the page or try different input data.",
  retry: "Retry",
};

export const errorScreenTexts: TextTable<ErrorScreenTextKey> = { "zh-TW": zhTW, en };
