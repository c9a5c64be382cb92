// What an analysis file records of the original file: its name, size and SHA-256, and the size it
// declares before any down-scaling.
import { sha256Hex, type SourceFileRecord } from "../../analysis";
import { imageFileStructure } from "../intake/imageFileStructure";
import { downscaledSize } from "../intake/imageGeometry";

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
  const declared = imageFileStructure(bytes)?.size ?? installed;
  return {
    source: { name, size: bytes.length, sha256: await sha256Hex(bytes) },
    originalWidth: declared.width,
    originalHeight: declared.height,
    downscaled: downscaledSize(declared.width, declared.height) !== null,
  };
}
