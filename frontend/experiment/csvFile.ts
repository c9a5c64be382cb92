// The downloadable CSV file: what it is called, its media type and its bytes.

export const CSV_FILE_NAME = "quorvel-analysis.csv";
export const CSV_MEDIA_TYPE = "text/csv;charset=utf-8;";

/** UTF-8 with a leading byte-order mark, so spreadsheet programs read the text as UTF-8. */
export function csvFileBytes(csv: string): Uint8Array<ArrayBuffer> {
  return new TextEncoder().encode(`\uFEFF${csv}`);
}
