// Where a file dropped on the window goes: PNG, JPEG and TIFF content opens as an image (as Replace
// Image opens it), an analysis file opens as an analysis, and anything else is ignored. The
// image route is decided by the file's first bytes, never by its name or type.
import { encodedImageKind } from "./imageFileStructure";

export type DroppedFileRoute = "image" | "analysis" | "ignore";

export const ANALYSIS_FILE_EXTENSION = ".quorvel";

/** The route of a file with this name whose first bytes (8 suffice) are `head`. */
export function routeOfDroppedFile(name: string, head: Uint8Array): DroppedFileRoute {
  if (name.toLowerCase().endsWith(ANALYSIS_FILE_EXTENSION)) return "analysis";
  return encodedImageKind(head) ? "image" : "ignore";
}

export async function droppedFileRoute(file: File): Promise<DroppedFileRoute> {
  const head = new Uint8Array(await file.slice(0, 8).arrayBuffer());
  return routeOfDroppedFile(file.name, head);
}

export interface DroppedFileHandlers {
  openImage(file: File): void;
  /** Absent while analysis files cannot be opened: they are then ignored like any other file. */
  openAnalysis?: (file: File) => void;
}

/** Sends a dropped file down its route. */
export async function openDroppedFile(file: File, handlers: DroppedFileHandlers): Promise<void> {
  switch (await droppedFileRoute(file)) {
    case "image":
      handlers.openImage(file);
      break;
    case "analysis":
      handlers.openAnalysis?.(file);
      break;
    case "ignore":
      break;
  }
}
