// The text tables and the current language that selects a set from each.
import { createContext, useContext } from "react";
import { batchTexts } from "./batchTexts";
import { errorScreenTexts } from "./errorScreenTexts";
import { experimentTexts } from "./experimentTexts";
import { exportTexts } from "./exportTexts";
import { frameTexts } from "./frameTexts";
import { rawScanTexts } from "./rawScanTexts";
import type { Language } from "./textTable";
import { workspaceTexts } from "./workspaceTexts";

export {
  batchTexts,
  errorScreenTexts,
  experimentTexts,
  exportTexts,
  frameTexts,
  rawScanTexts,
  workspaceTexts,
};
export type { BatchTextKey } from "./batchTexts";
export type { ErrorScreenTextKey } from "./errorScreenTexts";
export type { ExperimentTextKey } from "./experimentTexts";
export type { ExportTextKey } from "./exportTexts";
export type { FrameTextKey } from "./frameTexts";
export type { RawScanTextKey } from "./rawScanTexts";
export type { WorkspaceTextKey } from "./workspaceTexts";
export { LANGUAGES, type Language, type TextTable } from "./textTable";

/** The current language, provided by the application frame; "zh-TW" at every start. */
export const LanguageContext = createContext<Language>("zh-TW");

export function useLanguage(): Language {
  return useContext(LanguageContext);
}

/** The current language's set of one table: `const t = useTexts(workspaceTexts); t.upload`. */
export function useTexts<Key extends string>(
  table: Readonly<Record<Language, Readonly<Record<Key, string>>>>,
) {
  return table[useLanguage()];
}
