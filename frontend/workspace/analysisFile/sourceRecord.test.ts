import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import type { HistoryEntry } from "../model/imageHistory";
import { historyEntryFacts } from "./sourceRecord";

const entry = (file: Blob, sha256: string | null): HistoryEntry => ({
  id: "img_1_a",
  name: "scan.png",
  file,
  sha256,
  fileSize: 9000,
  declaredSize: { width: 6000, height: 3000 },
  thumbUrl: "",
  width: 4096,
  height: 2048,
  loadedAt: 1,
});
const installed = { width: 4096, height: 2048 };

describe("what a saved analysis records of a history entry's file", () => {
  it("records the file as it was opened, even when it can no longer be read", async () => {
    const gone = { arrayBuffer: () => Promise.reject(new Error("NotReadableError")) } as Blob;
    expect(await historyEntryFacts(entry(gone, "ab".repeat(32)), installed)).toEqual({
      source: { name: "scan.png", size: 9000, sha256: "ab".repeat(32) },
      originalWidth: 6000,
      originalHeight: 3000,
      downscaled: true,
    });
  });

  it("reads the file when its hash could not be made on opening", async () => {
    const bytes = new TextEncoder().encode("not an image");
    const facts = await historyEntryFacts(entry(new Blob([bytes]), null), installed);
    expect(facts.source).toEqual({
      name: "scan.png",
      size: bytes.length,
      sha256: createHash("sha256").update(bytes).digest("hex"),
    });
    // A file that declares no size: the installed size stands in.
    expect([facts.originalWidth, facts.originalHeight, facts.downscaled]).toEqual([
      4096,
      2048,
      false,
    ]);
  });
});
