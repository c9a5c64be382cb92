// Files dropped anywhere on the window. Left alone, the web view would open a dropped file in
// place of the application, so every drag of files over the window is taken here, and the first
// file of a drop is handed on, whichever way it arrives: as the browser's drop event, or, inside
// the desktop host (which gives the page only the addresses of files dragged in from another
// application), as the host's "quorvel-drop" event naming an address the file is served at.

/** The event the desktop host dispatches on window when files are dropped on it. */
export const HOST_DROP_EVENT = "quorvel-drop";

/**
 * Dispatched on the target once its drops are watched. The desktop host holds a file named on its
 * command line until then, and hands it over as a drop.
 */
export const HOST_DROP_READY_EVENT = "quorvel-drop-ready";

export type DroppedFileHandler = (file: File) => void;

/** Starts watching `target` for dropped files; the answer stops watching. */
export function watchWindowFileDrops(target: Window, onFile: DroppedFileHandler): () => void {
  const carriesFiles = (event: DragEvent) => {
    const types = event.dataTransfer?.types ?? [];
    return types.includes("Files") || types.includes("text/uri-list");
  };
  const onDragOver = (event: DragEvent) => {
    if (carriesFiles(event)) event.preventDefault();
  };
  const onDrop = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    // A control that takes drops itself (the upload control) has handled this one already.
    if (event.defaultPrevented) return;
    event.preventDefault();
    // Inside the host the drop event lists no files; the host's event names them instead.
    const file = event.dataTransfer?.files[0];
    if (file) onFile(file);
  };
  const onHostDrop = (event: Event) => {
    const first = hostDroppedFiles((event as CustomEvent<unknown>).detail)[0];
    if (!first) return;
    fetchDroppedFile(first).then(onFile, (error: unknown) =>
      console.error("Dropped file could not be read:", error),
    );
  };
  target.addEventListener("dragover", onDragOver);
  target.addEventListener("drop", onDrop);
  target.addEventListener(HOST_DROP_EVENT, onHostDrop);
  target.dispatchEvent(new Event(HOST_DROP_READY_EVENT));
  return () => {
    target.removeEventListener("dragover", onDragOver);
    target.removeEventListener("drop", onDrop);
    target.removeEventListener(HOST_DROP_EVENT, onHostDrop);
  };
}

interface HostDroppedFile {
  name: string;
  url: string;
}

/** The files the host's drop event names, in order; entries without a name or address are left out. */
export function hostDroppedFiles(detail: unknown): HostDroppedFile[] {
  if (typeof detail !== "object" || detail === null) return [];
  const files = (detail as { files?: unknown }).files;
  if (!Array.isArray(files)) return [];
  return files.flatMap((entry: unknown) => {
    if (typeof entry !== "object" || entry === null) return [];
    const { name, url } = entry as Record<string, unknown>;
    return typeof name === "string" && typeof url === "string" ? [{ name, url }] : [];
  });
}

async function fetchDroppedFile({ name, url }: HostDroppedFile): Promise<File> {
  const response = await fetch(url, { cache: "no-store" });
  if (!response.ok) throw new Error(`the dropped file answered ${response.status}`);
  const blob = await response.blob();
  return new File([blob], name, { type: blob.type });
}
