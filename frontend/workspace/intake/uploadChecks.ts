// The tests a file must pass in the upload control, in this order: size first, then type.
// A file of exactly 10 MiB passes. The Replace Image button skips both.

export const UPLOAD_LIMIT_BYTES = 10_485_760;

const ACCEPTED_TYPES: ReadonlySet<string> = new Set(["image/png", "image/jpeg", "image/jpg"]);

/** The filter of the system file chooser. */
export const FILE_CHOOSER_ACCEPT = "image/png,image/jpeg";

export type UploadRefusal = "fileTooLarge" | "invalidFormat";

/** The text key of the refusal, or null when the file may be loaded. */
export function uploadRefusal(file: { size: number; type: string }): UploadRefusal | null {
  if (file.size > UPLOAD_LIMIT_BYTES) return "fileTooLarge";
  if (!ACCEPTED_TYPES.has(file.type)) return "invalidFormat";
  return null;
}
