// The canvas's accessible name. It is not among the workspace texts, so it is kept here in both
// languages in the same form as a text table.
import type { TextTable } from "../../texts";

export const canvasLabelTexts: TextTable<"canvasLabel"> = {
  "zh-TW": { canvasLabel: "Dot blot 影像與 ROI 編輯畫布" },
  en: { canvasLabel: "Dot blot image and ROI editing canvas" },
};
