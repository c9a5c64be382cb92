import { describe, expect, it } from "vitest";
import type { HistoryEntry, NewHistoryEntry } from "../model/imageHistory";
import {
  addHistoryEntry,
  historyTileTitle,
  makeHistoryId,
  removeHistoryEntry,
  thumbnailSize,
} from "./historyEntries";

/** An entry of a file of `type` whose bytes hash to `sha256` (null: unknown). */
const newEntry = (
  id: string,
  sha256: string | null,
  name?: string,
  type = "image/png",
): NewHistoryEntry => ({
  id,
  file: new Blob([], { type }),
  sha256,
  fileSize: 0,
  declaredSize: null,
  thumbUrl: "t",
  width: 10,
  height: 10,
  loadedAt: 0,
  ...(name ? { name } : {}),
});
const add = (
  entries: readonly HistoryEntry[],
  id: string,
  sha256: string | null,
  name?: string,
  type?: string,
) => addHistoryEntry(entries, newEntry(id, sha256, name, type));

describe("history entries", () => {
  it("keeps one entry for a file opened twice, first, with the new id", () => {
    let list = add([], "1", "aaaa", "a.png");
    list = add(list, "2", "bbbb", "b.png");
    list = add(list, "3", "aaaa", "a.png");
    expect(list.map((e) => [e.id, e.name])).toEqual([
      ["3", "a.png"],
      ["2", "b.png"],
    ]);
  });

  it("tells the same bytes of another type apart", () => {
    let list = add([], "1", "aaaa", undefined, "image/png");
    list = add(list, "2", "aaaa", undefined, "image/jpeg");
    expect(list).toHaveLength(2);
  });

  it("never takes two files whose hashes are unknown for one another", () => {
    let list = add([], "1", null, "a.png");
    list = add(list, "2", null, "a.png");
    expect(list.map((e) => e.id)).toEqual(["2", "1"]);
  });

  it("pushes the oldest out with a sixth different file", () => {
    let list: HistoryEntry[] = [];
    for (let i = 1; i <= 6; i++) list = add(list, String(i), `hash${i}`);
    expect(list.map((e) => e.id)).toEqual(["6", "5", "4", "3", "2"]);
  });

  it("names an unnamed entry after the count before it", () => {
    const list = add(add([], "1", "hash1", "scan.png"), "2", "hash2");
    expect(list[0]!.name).toBe("image-2");
  });

  it("removes by id", () => {
    const list = add(add([], "1", "hash1"), "2", "hash2");
    expect(removeHistoryEntry(list, "1").map((e) => e.id)).toEqual(["2"]);
  });

  it("makes ids from the time and up to six base-36 characters", () => {
    expect(makeHistoryId(1700000000000, () => 0.123456789)).toMatch(
      /^img_1700000000000_[0-9a-z]{1,6}$/,
    );
    expect(makeHistoryId(5, () => 0)).toBe("img_5_");
  });

  it("titles a tile with the name and the installed size", () => {
    expect(historyTileTitle({ name: "scan.png", width: 4096, height: 2048 })).toBe(
      "scan.png · 4096×2048",
    );
  });
});

describe("thumbnail size", () => {
  it.each([
    [50, 40, 50, 40],
    [400, 100, 96, 24],
    [96, 96, 96, 96],
    [100, 300, 32, 96],
    [5000, 1, 96, 1],
    [1, 1, 1, 1],
    [4096, 2458, 96, 58],
  ])("%i×%i → %i×%i", (width, height, w, h) => {
    expect(thumbnailSize(width, height)).toEqual({ width: w, height: h });
  });
});
