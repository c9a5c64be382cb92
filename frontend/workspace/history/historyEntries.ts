// The image history: the last five source files opened in this run, newest first.
// A file opened again is recognised by identical content (its SHA-256) and type and moves to the
// front as a new entry.
import { downscaledSize, type Size } from "../intake/imageGeometry";
import type { HistoryEntry, NewHistoryEntry } from "../model/imageHistory";

const THUMBNAIL_SIDE = 96;

export const HISTORY_LIMIT = 5;

/** The new entry first, then the older entries of other content, at most five in all. */
export function addHistoryEntry(
  entries: readonly HistoryEntry[],
  entry: NewHistoryEntry,
): HistoryEntry[] {
  const named: HistoryEntry = { ...entry, name: entry.name ?? `image-${entries.length + 1}` };
  return [named, ...entries.filter((old) => !sameFile(old, entry))].slice(0, HISTORY_LIMIT);
}

/** Whether two entries hold the same bytes of the same type; unknown without their hashes. */
function sameFile(a: NewHistoryEntry, b: NewHistoryEntry): boolean {
  return a.sha256 !== null && a.sha256 === b.sha256 && a.file.type === b.file.type;
}

export function removeHistoryEntry(entries: readonly HistoryEntry[], id: string): HistoryEntry[] {
  return entries.filter((entry) => entry.id !== id);
}

/** "img_", the time in milliseconds, "_" and up to six random base-36 characters. */
export function makeHistoryId(now: number, random: () => number = Math.random): string {
  return `img_${now}_${random().toString(36).slice(2, 8)}`;
}

/** The size of a thumbnail: the longer side at most 96 px, never enlarged, at least 1 × 1. */
export function thumbnailSize(width: number, height: number): Size {
  return downscaledSize(width, height, THUMBNAIL_SIDE) ?? { width, height };
}

/** A tile's tooltip: the name, " · ", then width × height (for example scan.png · 4096×2458). */
export function historyTileTitle(entry: Pick<HistoryEntry, "name" | "width" | "height">): string {
  return `${entry.name} · ${entry.width}×${entry.height}`;
}
