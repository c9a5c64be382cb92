// What a history entry keeps to reopen an image: the file it was opened from, or, for an image
// that came without one, its pixels as PNG; the SHA-256 by which the file is known again; and
// the size it declares, which a saved analysis records.
//
// A chosen file is kept as the platform hands it over, which reads it from disk when asked: the
// image shown holds the same file, so the history costs no copy of it. The file on disk may change
// or go meanwhile; its hash tells, and such a file is refused rather than taken for the image
// that was opened.
import { sha256Hex } from "../../analysis";
import { preparedImagePng } from "../analysisFile/preparedImagePng";
import { imageFileStructure } from "../intake/imageFileStructure";
import type { PreparedImage } from "../model/image";
import type { HistoryEntry } from "../model/imageHistory";

export type HistorySource = Pick<HistoryEntry, "file" | "sha256" | "fileSize" | "declaredSize">;

export class KeptFileChangedError extends Error {
  constructor(name: string, cause?: unknown) {
    super(`${name} has changed or gone since it was opened`, { cause });
    this.name = "KeptFileChangedError";
  }
}

/**
 * What an entry keeps of the file, or of the image's PNG when it came without one. The hash is
 * null where the platform has no Web Crypto (a page served over plain HTTP from another
 * computer): such entries are never taken for one another, nor are their files checked when read
 * again.
 */
export async function historySource(
  image: PreparedImage,
  sourceFile?: Blob,
): Promise<HistorySource> {
  const file =
    sourceFile ?? new Blob([(await preparedImagePng(image)) as BlobPart], { type: "image/png" });
  const bytes = new Uint8Array(await file.arrayBuffer());
  return {
    file,
    sha256: globalThis.crypto?.subtle ? await sha256Hex(bytes) : null,
    fileSize: bytes.length,
    declaredSize: imageFileStructure(bytes)?.size ?? null,
  };
}

/** The bytes of the entry's file as they were when it was opened (KeptFileChangedError if not). */
export async function keptFileBytes(
  entry: Pick<HistoryEntry, "name" | "file" | "sha256">,
): Promise<Uint8Array<ArrayBuffer>> {
  let bytes: Uint8Array<ArrayBuffer>;
  try {
    bytes = new Uint8Array(await entry.file.arrayBuffer());
  } catch (error) {
    throw new KeptFileChangedError(entry.name, error);
  }
  if (
    entry.sha256 !== null &&
    globalThis.crypto?.subtle &&
    (await sha256Hex(bytes)) !== entry.sha256
  )
    throw new KeptFileChangedError(entry.name);
  return bytes;
}

/** The entry's file as it was when opened, held in memory so that it cannot change while decoded. */
export async function keptFile(
  entry: Pick<HistoryEntry, "name" | "file" | "sha256">,
): Promise<File> {
  return new File([await keptFileBytes(entry)], entry.name, { type: entry.file.type });
}
