import { describe, expect, test } from "vitest";
import {
  batchTexts,
  errorScreenTexts,
  experimentTexts,
  exportTexts,
  frameTexts,
  LANGUAGES,
  rawScanTexts,
  workspaceTexts,
  type TextTable,
} from ".";

const tables: [string, TextTable<string>, number][] = [
  ["workspace", workspaceTexts, 143],
  ["frame", frameTexts, 24],
  ["export", exportTexts, 7],
  ["experiment", experimentTexts, 105],
  ["error screen", errorScreenTexts, 3],
  ["batch", batchTexts, 31],
  ["raw scan", rawScanTexts, 23],
];

describe.each(tables)("the %s table", (_, table, keyCount) => {
  test("both languages hold the same keys, each with a non-empty text", () => {
    const [zh, en] = LANGUAGES.map((language) => Object.keys(table[language]).sort());
    expect(zh).toHaveLength(keyCount);
    expect(en).toEqual(zh);
    for (const language of LANGUAGES) {
      for (const text of Object.values(table[language])) expect(text.trim()).not.toBe("");
    }
  });

  test("texts follow the writing conventions of each language", () => {
    for (const language of LANGUAGES) {
      for (const [key, text] of Object.entries(table[language])) {
        expect(text, key).not.toContain("...");
        expect(text, key).toBe(text.trim());
      }
    }
    // Chinese texts use full-width punctuation inside the sentence.
    for (const [key, text] of Object.entries(table["zh-TW"])) {
      expect(text, key).not.toMatch(/[\u3400-\u9fff][,;:]|[,;:][\u3400-\u9fff]/);
    }
  });
});

test("fixed words read the same in both languages", () => {
  for (const key of ["saturated", "od", "ctcf", "rawIntDen", "rollingBall"] as const) {
    expect(workspaceTexts["zh-TW"][key], key).toBe(workspaceTexts.en[key]);
  }
  expect(workspaceTexts.en.saturated).toBe("⚠️");
  expect(frameTexts["zh-TW"].title).toBe("Quorvel");
  expect(frameTexts.en.title).toBe("Quorvel");
});

test("the language key names the other language", () => {
  expect(frameTexts["zh-TW"].language).toBe("English");
  expect(frameTexts.en.language).toBe("繁體中文");
});
