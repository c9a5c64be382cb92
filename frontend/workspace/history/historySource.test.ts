import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import { prepareInstall } from "../intake/installImage";
import type { PreparedImage } from "../model/image";
import { historySource, KeptFileChangedError, keptFile, keptFileBytes } from "./historySource";

// Node draws nothing: the thumbnail stands in for the one a page would make.
vi.mock("./thumbnail", () => ({ makeThumbnail: () => "data:image/jpeg;base64,thumb" }));

/** A PNG of 9000 bytes that declares 6000 × 3000 pixels; its pixels are never decoded here. */
function scanBytes(): Uint8Array<ArrayBuffer> {
  const bytes = Uint8Array.from({ length: 9000 }, (_, i) => (i * 7) % 251);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
  bytes.set(new TextEncoder().encode("IHDR"), 12);
  new DataView(bytes.buffer).setUint32(16, 6000);
  new DataView(bytes.buffer).setUint32(20, 3000);
  return bytes;
}
const bytes = scanBytes();
const sha256 = createHash("sha256").update(bytes).digest("hex");
const scan = () => new File([bytes], "scan.png", { type: "image/png" });
const image: PreparedImage = { source: {} as CanvasImageSource, width: 40, height: 30 };

describe("the history entry of an opened file", () => {
  it("holds the file itself with its size, SHA-256 and declared size; no data URI", async () => {
    const file = scan();
    const install = await prepareInstall(image, { name: "scan.png", sourceFile: file });
    const entry = install.options!.historyEntry!;
    expect(entry.file).toBe(file);
    expect([entry.file.size, entry.fileSize, entry.sha256]).toEqual([9000, 9000, sha256]);
    expect(entry.declaredSize).toEqual({ width: 6000, height: 3000 });
    const dataUris = Object.entries(entry).filter(
      ([, value]) => typeof value === "string" && value.startsWith("data:"),
    );
    expect(dataUris.map(([key]) => key)).toEqual(["thumbUrl"]);
  });

  it("hashes the empty file as SHA-256 does, and finds no size declared in it", async () => {
    expect(await historySource(image, new Blob([]))).toEqual({
      file: expect.any(Blob),
      sha256: "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
      fileSize: 0,
      declaredSize: null,
    });
  });
});

describe("reading a kept file again", () => {
  it("gives its bytes as they were, named and typed as the entry", async () => {
    const entry = { name: "scan.png", file: scan(), sha256 };
    expect(await keptFileBytes(entry)).toEqual(bytes);
    const copy = await keptFile(entry);
    expect([copy.name, copy.type, copy.size]).toEqual(["scan.png", "image/png", 9000]);
  });

  const unreadable = { arrayBuffer: () => Promise.reject(new Error("NotReadableError")) } as Blob;
  it.each([
    ["other bytes", new File([bytes.subarray(1)], "scan.png")],
    ["a file that can no longer be read", unreadable],
  ])("refuses %s", async (_, file) => {
    await expect(keptFileBytes({ name: "scan.png", file, sha256 })).rejects.toBeInstanceOf(
      KeptFileChangedError,
    );
  });

  it("takes the bytes as they are when the hash is unknown", async () => {
    const other = new File([bytes.subarray(1)], "scan.png");
    expect(await keptFileBytes({ name: "scan.png", file: other, sha256: null })).toHaveLength(8999);
  });
});
