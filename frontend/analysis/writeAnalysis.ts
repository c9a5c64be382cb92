// Saving: the snapshot becomes the bytes of an analysis file. The document is put through the checks
// the reader applies before it is written, so a file that would not open is never offered.
import { analysisFileName } from "./analysisFileName";
import { toDocument } from "./analysisDocument";
import { refuse, type AnalysisSaveRefusal, type Refusal } from "./analysisRefusal";
import {
  ANALYSIS_MEDIA_TYPE,
  ANALYSIS_SIZE_LIMIT_BYTES,
  type AnalysisSnapshot,
} from "./analysisSnapshot";
import { encodeBase64 } from "./base64";
import { documentRefusal } from "./documentChecks";
import { imageRefusal } from "./imageChecks";
import { jsonText } from "./jsonText";
import { sha256Hex } from "./sha256";

export interface AnalysisFile {
  /** UTF-8 JSON text without a byte-order mark. */
  readonly bytes: Uint8Array<ArrayBuffer>;
  /** `<image name without extension>.quorvel`. */
  readonly fileName: string;
  readonly mediaType: string;
}

export type AnalysisWriteOutcome =
  { ok: true; file: AnalysisFile } | ({ ok: false } & Refusal<AnalysisSaveRefusal>);

/** Never throws; a refusal names what would make the file unreadable. */
export async function writeAnalysis(snapshot: AnalysisSnapshot): Promise<AnalysisWriteOutcome> {
  try {
    const { png, width, height, ceiling } = snapshot.image;
    const image = imageRefusal(png, width, height, ceiling);
    if (image) return { ok: false, ...refuse("saveFailed", image.detail) };
    const document = toDocument(snapshot, await sha256Hex(png), encodeBase64(png));
    const problem = documentRefusal(document);
    if (problem) return { ok: false, ...refuse("saveFailed", problem.detail) };
    const bytes = new TextEncoder().encode(jsonText(document));
    if (bytes.length > ANALYSIS_SIZE_LIMIT_BYTES) {
      return {
        ok: false,
        ...refuse("saveTooLarge", `${bytes.length} bytes, more than ${ANALYSIS_SIZE_LIMIT_BYTES}`),
      };
    }
    return {
      ok: true,
      file: {
        bytes,
        fileName: analysisFileName(snapshot.source.name),
        mediaType: ANALYSIS_MEDIA_TYPE,
      },
    };
  } catch (error) {
    // A value without a JSON form, or the platform out of memory or without hashing.
    return { ok: false, ...refuse("saveFailed", String(error)) };
  }
}
