// The files a batch offers, gathered in one ZIP: the tidy results table of every measured image,
// one groups table per image and one of all images pooled (when the ROIs have groups), each
// image's figure when they were drawn, and the list of files that gave no rows with the reason
// for each.
import { zipSync, type Zippable } from "fflate";
import type { QuantMode } from "../engine-facade/types";
import { groupsCsvText } from "../experiment/groupsCsv";
import { summarizeGroups } from "../experiment/groupSummary";
import type { MeasuredQuantity } from "../experiment/measuredQuantity";
import { csvTextCell } from "../experiment/csvCell";
import { csvFileBytes } from "../experiment/csvFile";
import { pairedRows, tidyCsvText } from "./batchCsv";
import type { MeasuredFile } from "./batchRunner";

export const BATCH_ZIP_NAME = "quorvel-batch.zip";
export const BATCH_ZIP_MEDIA_TYPE = "application/zip";
export const TIDY_CSV_NAME = "quorvel-batch.csv";
export const POOLED_GROUPS_NAME = "quorvel-groups-pooled.csv";
export const FAILURES_NAME = "quorvel-batch-failures.csv";

export interface ArchiveInput {
  readonly measured: readonly MeasuredFile[];
  /** Files without rows: name and the reason in the user's language. */
  readonly failures: readonly { readonly name: string; readonly reason: string }[];
  readonly groupOrder: readonly string[];
  readonly quantMode: QuantMode;
  readonly quantity: MeasuredQuantity;
  /** The group the others are compared with; the first group when none is named. */
  readonly reference?: string;
}

/** Every file of the archive by its path inside it. */
export function archiveEntries(input: ArchiveInput): Map<string, Uint8Array> {
  const { measured, groupOrder, quantMode, quantity, reference } = input;
  const entries = new Map<string, Uint8Array>();
  entries.set(TIDY_CSV_NAME, csvFileBytes(tidyCsvText(measured, quantMode)));

  const grouped = measured.some((file) => file.rois.some((roi) => roi.group !== undefined));
  if (grouped) {
    const names = new UniqueNames();
    const allRows = measured.flatMap((file) => pairedRows(file.rois, file.results));
    for (const file of measured) {
      const rows = pairedRows(file.rois, file.results);
      const table = summarizeGroups(rows, groupOrder, quantity, reference);
      entries.set(
        `groups/${names.take(stem(file.name))}-groups.csv`,
        csvFileBytes(groupsCsvText(table)),
      );
    }
    const pooled = summarizeGroups(allRows, groupOrder, quantity, reference);
    entries.set(POOLED_GROUPS_NAME, csvFileBytes(groupsCsvText(pooled)));
  }

  const figureNames = new UniqueNames();
  for (const file of measured) {
    if (file.figure)
      entries.set(`figures/${figureNames.take(stem(file.name))}-figure.png`, file.figure);
  }

  if (input.failures.length > 0) {
    const lines = input.failures.map(
      ({ name, reason }) => `${csvTextCell(name)},${csvTextCell(reason)}`,
    );
    entries.set(FAILURES_NAME, csvFileBytes(["File,Reason", ...lines].join("\n")));
  }
  return entries;
}

export function batchArchive(input: ArchiveInput): Uint8Array<ArrayBuffer> {
  const files: Zippable = {};
  for (const [path, bytes] of archiveEntries(input)) files[path] = bytes;
  return zipSync(files, { level: 6 }) as Uint8Array<ArrayBuffer>;
}

/** The file name without its extension and without characters that cannot name a file. */
function stem(name: string): string {
  const base = [...name.replace(/\.[^.]*$/, "")]
    .map((c) => (c < " " || '\\/:*?"<>|'.includes(c) ? "_" : c))
    .join("");
  return base === "" ? "image" : base;
}

/** Names made unique by " (2)", " (3)" … in the order they are taken. */
class UniqueNames {
  private readonly taken = new Set<string>();
  take(name: string): string {
    let unique = name;
    for (let n = 2; this.taken.has(unique); n++) unique = `${name} (${n})`;
    this.taken.add(unique);
    return unique;
  }
}
