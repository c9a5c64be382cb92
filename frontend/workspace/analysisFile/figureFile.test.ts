import { describe, expect, it } from "vitest";
import { analysisTexts, type SourceEncoding } from "../../analysis";
import { QUORVEL_VERSION } from "../../services/quorvelVersion";
import { figureCaption } from "./figureFile";

const state = {
  quantification: { backgroundMethod: "annular", rollingBallRadius: 50 },
} as Parameters<typeof figureCaption>[2];
const date = new Date("2026-12-17T12:00:00Z");

describe("the figure's strip names the original's encoding", () => {
  it.each<[SourceEncoding | null, string, string]>([
    [
      { format: "jpeg", bitDepth: 8 },
      "blot · JPEG · 8-bit · 2026-12-17",
      "blot · JPEG · 8 位元 · 2026-12-17",
    ],
    [
      { format: "tiff", bitDepth: 16 },
      "blot · TIFF · 16-bit · 2026-12-17",
      "blot · TIFF · 16 位元 · 2026-12-17",
    ],
    [
      { format: "tiff", bitDepth: 32 },
      "blot · TIFF · 32-bit float · 2026-12-17",
      "blot · TIFF · 32 位元浮點 · 2026-12-17",
    ],
    [
      { format: "png", bitDepth: 8, levelsMissing: true },
      "blot · PNG · 8-bit · levels missing · 2026-12-17",
      "blot · PNG · 8 位元 · 灰階層級有缺漏 · 2026-12-17",
    ],
    [
      { format: "png", bitDepth: 8, levelsMissing: false },
      "blot · PNG · 8-bit · 2026-12-17",
      "blot · PNG · 8 位元 · 2026-12-17",
    ],
    // Where it is not known (an image pasted without a file), the strip is as before.
    [null, "blot · 2026-12-17", "blot · 2026-12-17"],
  ])("%o", (encoding, english, chinese) => {
    const [first, second] = figureCaption("blot", date, state, analysisTexts.en, encoding);
    expect(first).toBe(english);
    expect(second).toBe(`Background: annular ring · Quorvel ${QUORVEL_VERSION}`);
    expect(figureCaption("blot", date, state, analysisTexts["zh-TW"], encoding)[0]).toBe(chinese);
  });
});
