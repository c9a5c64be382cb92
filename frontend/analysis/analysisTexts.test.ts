import { expect, test } from "vitest";
import { LANGUAGES } from "../texts/textTable";
import { analysisTexts } from "./analysisTexts";

test("both languages hold the same keys, each with a non-empty text", () => {
  const [zh, en] = LANGUAGES.map((language) => Object.keys(analysisTexts[language]).sort());
  expect(zh).toHaveLength(24);
  expect(en).toEqual(zh);
  for (const language of LANGUAGES) {
    for (const [key, text] of Object.entries(analysisTexts[language])) {
      expect(text.trim(), key).not.toBe("");
      expect(text, key).toBe(text.trim());
      expect(text, key).not.toContain("...");
    }
  }
  // Chinese texts use full-width punctuation inside the sentence.
  for (const [key, text] of Object.entries(analysisTexts["zh-TW"])) {
    expect(text, key).not.toMatch(/[\u3400-\u9fff][,;:()]|[,;:()][\u3400-\u9fff]/);
  }
});

test("the names the issue fixes", () => {
  expect(analysisTexts["zh-TW"].saveAnalysis).toBe("儲存分析");
  expect(analysisTexts.en.saveAnalysis).toBe("Save Analysis");
  expect(analysisTexts["zh-TW"].downloadFigure).toBe("下載圖片");
  expect(analysisTexts.en.downloadFigure).toBe("Download Figure");
});
