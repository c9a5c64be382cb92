// The tests a file must pass in the upload control, in this order: size first, then type.
// A file of exactly 10 MiB passes. The Replace Image button skips both. An analysis file
// (".quorvel", known by its name, as systems give it no common type) has its own limit, 64 MiB;
// its content is checked when it is read. A TIFF (a raw scan from an imager, often 16 bits and
// uncompressed) has its own limit too, 256 MiB; it is known by its type or, where the system
// gives it none, by its name.
import { ANALYSIS_SIZE_LIMIT_BYTES, isAnalysisFileName } from "../../analysis";

export const UPLOAD_LIMIT_BYTES = 10_485_760;
export const TIFF_UPLOAD_LIMIT_BYTES = 268_435_456;

const ACCEPTED_TYPES: ReadonlySet<string> = new Set(["image/png", "image/jpeg", "image/jpg"]);
const TIFF_TYPES: ReadonlySet<string> = new Set(["image/tiff", "image/x-tiff"]);
const UNTYPED: ReadonlySet<string> = new Set(["", "application/octet-stream"]);

/** The filter of the system file chooser. */
export const FILE_CHOOSER_ACCEPT = "image/png,image/jpeg,image/tiff,.tif,.tiff,.quorvel";

export type UploadRefusal = "fileTooLarge" | "invalidFormat" | "analysisTooLarge" | "tiffTooLarge";

function isTiffFile(file: { type: string; name?: string }): boolean {
  if (TIFF_TYPES.has(file.type)) return true;
  return UNTYPED.has(file.type) && file.name !== undefined && /\.tiff?$/i.test(file.name);
}

/** The text key of the refusal, or null when the file may be loaded. */
export function uploadRefusal(file: {
  size: number;
  type: string;
  name?: string;
}): UploadRefusal | null {
  if (file.name !== undefined && isAnalysisFileName(file.name)) {
    return file.size > ANALYSIS_SIZE_LIMIT_BYTES ? "analysisTooLarge" : null;
  }
  if (isTiffFile(file)) return file.size > TIFF_UPLOAD_LIMIT_BYTES ? "tiffTooLarge" : null;
  if (file.size > UPLOAD_LIMIT_BYTES) return "fileTooLarge";
  if (!ACCEPTED_TYPES.has(file.type)) return "invalidFormat";
  return null;
}
