// An entry of the image history: a source file opened in this run, kept so it can be reopened.
import type { DeclaredSize } from "../intake/imageFileStructure";

export interface HistoryEntry {
  readonly id: string;
  /** The file name; "image-N" when the install gave none. */
  readonly name: string;
  /**
   * The source file as read, with its MIME type; for an image that came without one, its PNG.
   * Reopening decodes it. Kept as the file itself: the image shown holds the same file, so an
   * entry costs no copy of it.
   */
  readonly file: Blob;
  /**
   * The SHA-256 of the file's bytes (lower-case hex), by which a file opened again is known;
   * null where the platform offers no SHA-256 (a page served over plain HTTP).
   */
  readonly sha256: string | null;
  /** The file's length in bytes when it was opened (the file on disk may change since). */
  readonly fileSize: number;
  /**
   * The size the file declares, before any down-scaling; null when it declares none. Read when
   * the file is opened, so that a saved analysis records it without reading the file again.
   */
  readonly declaredSize: DeclaredSize | null;
  /** A JPEG data URI of at most 96 px on the longer side. */
  readonly thumbUrl: string;
  /** Size of the installed image, after down-scaling. */
  readonly width: number;
  readonly height: number;
  readonly loadedAt: number;
}

/** A new entry as made at install time; the name is filled in when it joins the list. */
export type NewHistoryEntry = Omit<HistoryEntry, "name"> & { readonly name?: string };
