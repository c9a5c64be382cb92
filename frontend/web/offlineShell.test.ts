// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { watchVersionNotice, type VersionNotice } from "./versionNotice";
import { QUORVEL_VERSION } from "../services/quorvelVersion";
import { startOfflineShell } from "./offlineShell";

function memoryStorage(): Storage {
  const values = new Map<string, string>();
  return {
    get length() {
      return values.size;
    },
    clear: () => values.clear(),
    getItem: (key) => values.get(key) ?? null,
    key: (index) => [...values.keys()][index] ?? null,
    removeItem: (key) => void values.delete(key),
    setItem: (key, value) => void values.set(key, value),
  };
}

describe("the web build's start", () => {
  it("says a new version is running only when the build differs from the last start's", () => {
    const storage = memoryStorage();
    const seen: VersionNotice[] = [];
    const stop = watchVersionNotice((notice) => seen.push(notice));
    const starts = [
      { build: "/assets/index-A.js", expected: 0 }, // the first start has nothing to compare
      { build: "/assets/index-A.js", expected: 0 },
      { build: "/assets/index-B.js", expected: 1 },
      { build: "/assets/index-B.js", expected: 1 },
    ];
    for (const { build, expected } of starts) {
      startOfflineShell(build, storage);
      expect(seen).toHaveLength(expected);
    }
    expect(seen[0]).toEqual({ kind: "updated", version: QUORVEL_VERSION });
    stop();
  });

  it("still starts when the browser keeps no storage", () => {
    expect(() => startOfflineShell("/assets/index-A.js", null)).not.toThrow();
  });
});
