import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import { prepareInstall } from "../intake/installImage";
import type { PreparedImage } from "../model/image";
import { fileSha256, KeptFileChangedError, keptFile, keptFileBytes } from "./historySource";

// Node draws nothing: the thumbnail stands in for the one a page would make.
vi.mock("./thumbnail", () => ({ makeThumbnail: () => "data:image/jpeg;base64,thumb" }));

const bytes = Uint8Array.from({ length: 9000 }, (_, i) => (i * 7) % 251);
const sha256 = createHash("sha256").update(bytes).digest("hex");
const scan = () => new File([bytes], "scan.png", { type: "image/png" });
const image: PreparedImage = { source: {} as CanvasImageSource, width: 40, height: 30 };

describe("the history entry of an opened file", () => {
  it("holds the file itself, of the file's size, and its SHA-256; no data URI", async () => {
    const file = scan();
    const install = await prepareInstall(image, { name: "scan.png", sourceFile: file });
    const entry = install.options?.historyEntry;
    expect(entry?.file).toBe(file);
    expect(entry?.file.size).toBe(9000);
    expect(entry?.sha256).toBe(sha256);
    const dataUris = Object.entries(entry ?? {}).filter(
      ([, value]) => typeof value === "string" && value.startsWith("data:"),
    );
    expect(dataUris.map(([key]) => key)).toEqual(["thumbUrl"]);
  });

  it("hashes as SHA-256 does, the empty file too", async () => {
    expect(await fileSha256(scan())).toBe(sha256);
    expect(await fileSha256(new Blob([]))).toBe(
      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
    );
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
