// News about the version of the web build, which its offline shell learns and the frame shows:
// that this start installed a newer version, or that a newer one is ready for the next start.
// A version is never swapped while the page is open, so an analysis in progress keeps its code.

export type VersionNotice = { kind: "updated"; version: string } | { kind: "readyForNextStart" };

const listeners = new Set<(notice: VersionNotice) => void>();
let latest: VersionNotice | null = null;

/** Tells the frame; the latest notice is kept for a frame that starts watching later. */
export function announceVersionNotice(notice: VersionNotice): void {
  latest = notice;
  for (const listener of listeners) listener(notice);
}

/** Calls `listener` with the latest notice (if any) and every later one; answers the unsubscribe. */
export function watchVersionNotice(listener: (notice: VersionNotice) => void): () => void {
  listeners.add(listener);
  if (latest) listener(latest);
  return () => listeners.delete(listener);
}
