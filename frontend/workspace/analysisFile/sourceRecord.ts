// What an analysis file records of the original file: its name, size and SHA-256, and the size it
// declares before any down-scaling.
import { sha256Hex, type SourceFileRecord } from "../../analysis";
import { keptFileBytes } from "../history/historySource";
import { imageFileStructure, type DeclaredSize } from "../intake/imageFileStructure";
import { downscaledSize } from "../intake/imageGeometry";
import type { HistoryEntry } from "../model/imageHistory";

export interface SourceFacts {
  readonly source: SourceFileRecord;
  readonly originalWidth: number;
  readonly originalHeight: number;
  readonly downscaled: boolean;
}

/**
 * The facts of a source file, from its bytes. When the file declares no size it can be read from,
 * the installed size stands in for it.
 */
export async function sourceFacts(
  name: string,
  bytes: Uint8Array,
  installed: { width: number; height: number },
): Promise<SourceFacts> {
  const source = { name, size: bytes.length, sha256: await sha256Hex(bytes) };
  return factsOf(source, imageFileStructure(bytes)?.size ?? installed);
}

/**
 * The facts of a history entry's file as they were read when it was opened: the file is not read
 * again, so that a file changed or gone on disk since does not keep the analysis from being saved.
 * Only an entry whose hash could not be made then has its file read (and checked) now.
 */
export async function historyEntryFacts(
  entry: HistoryEntry,
  installed: { width: number; height: number },
): Promise<SourceFacts> {
  if (entry.sha256 === null) return sourceFacts(entry.name, await keptFileBytes(entry), installed);
  const source = { name: entry.name, size: entry.fileSize, sha256: entry.sha256 };
  return factsOf(source, entry.declaredSize ?? installed);
}

function factsOf(source: SourceFileRecord, declared: DeclaredSize): SourceFacts {
  return {
    source,
    originalWidth: declared.width,
    originalHeight: declared.height,
    downscaled: downscaledSize(declared.width, declared.height) !== null,
  };
}
