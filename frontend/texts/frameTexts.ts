// Texts of the application frame.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  title: "Quorvel",
  subtitle: "在本機完成 dot blot 影像偵測、ROI 量化與結果匯出。",
  workspace: "分析工作台",
  engine: "本機分析引擎",
  engineHint: "偵測與量化均在裝置上執行。",
  privacy: "影像與量化結果皆保留在這台電腦上。",
  language: "English",
  themeLight: "亮色",
  themeDark: "深色",
  themeSwitchToLight: "切換至亮色主題",
  themeSwitchToDark: "切換至深色主題",
  runtime: "請從 Quorvel 桌面應用程式開啟",
  runtimeHint: "此頁面需由 Quorvel 桌面主程式執行，無法在一般瀏覽器中使用。",
  retry: "重試",
  updateAvailable: "有新的 Quorvel 版本",
  updateVersion: "版本",
  installAndRestart: "安裝並重啟",
  installing: "安裝中…",
  downloadFailed: "「{file}」未能儲存，下載資料夾中沒有留下這個檔案。",
  downloadFailedReason: "原因：{reason}",
  dismiss: "關閉",
  privacyWeb: "Quorvel 在瀏覽器中執行：影像與結果不會上傳，也不會傳送到提供本頁面的伺服器。",
  webUpdated: "Quorvel 已更新至 {version} 版。",
  webUpdateReady: "已下載新版 Quorvel，將於下次開啟時使用；目前的分析不受影響。",
} as const;

export type FrameTextKey = keyof typeof zhTW;

const en: Record<FrameTextKey, string> = {
  title: "Quorvel",
  subtitle: "Detect dots, quantify ROIs, and export results locally on this computer.",
  workspace: "Analysis workspace",
  engine: "Local analysis engine",
  engineHint: "Detection and quantification run on this device.",
  privacy: "Images and quantitative results stay on this computer.",
  language: "繁體中文",
  themeLight: "Light",
  themeDark: "Dark",
  themeSwitchToLight: "Switch to light theme",
  themeSwitchToDark: "Switch to dark theme",
  runtime: "Please open Quorvel from its desktop application",
  runtimeHint:
    "This page needs the Quorvel desktop host to run; it cannot work in a plain browser.",
  retry: "Retry",
  updateAvailable: "A new Quorvel version is available",
  updateVersion: "Version",
  installAndRestart: "Install and restart",
  installing: "Installing…",
  downloadFailed: "“{file}” could not be saved; nothing was left in the Downloads folder.",
  downloadFailedReason: "Reason: {reason}",
  dismiss: "Close",
  privacyWeb:
    "Quorvel runs in your browser: images and results are never uploaded, not even to the server this page came from.",
  webUpdated: "Quorvel was updated to version {version}.",
  webUpdateReady:
    "A new version of Quorvel has been downloaded and will be used at the next start; the current analysis is not affected.",
};

export const frameTexts: TextTable<FrameTextKey> = { "zh-TW": zhTW, en };
