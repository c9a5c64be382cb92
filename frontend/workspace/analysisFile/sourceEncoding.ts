// How the original file stored its pixels: its format, its bit depth and, for an 8-bit PNG,
// whether its levels show it was stretched after capture. The numbers of a JPEG or of a stretched
// copy come from a processed image; the results area says so, and the figure's strip and the
// analysis file record it.
import type { SourceEncoding } from "../../analysis";
import { workspaceLuma } from "../../engine-worker/grayscale";
import { createSurface } from "../intake/drawingSurface";
import { encodedImageKind } from "../intake/imageFileStructure";
import { levelsMissing } from "../intake/levelGaps";
import type { RawScan } from "../model/rawScan";

export type { SourceEncoding };

/** Why the numbers come from a processed copy, or null when nothing shows they do. */
export type ProcessedCopy = "jpeg" | "stretched";

export function processedCopyOf(encoding: SourceEncoding | null): ProcessedCopy | null {
  if (encoding?.format === "jpeg") return "jpeg";
  return encoding?.levelsMissing ? "stretched" : null;
}

/**
 * The side of the centre square whose histogram is read: enough pixels for every level many
 * times over, and a bounded cost for a large scan. Cropping keeps a comb, so a part tells as
 * well as the whole.
 */
const SAMPLED_SIDE = 1024;

/**
 * The encoding of the file an image was opened from, or null for a file of no known format. A
 * PNG whose pixels cannot be read here (no decoder or drawing surface) is recorded without its
 * levels rather than as a whole one.
 */
export async function sourceEncodingOf(
  file: Blob,
  raw: RawScan | undefined,
): Promise<SourceEncoding | null> {
  if (raw) return { format: raw.format, bitDepth: raw.bitsPerSample };
  const head = new Uint8Array(await file.slice(0, 32).arrayBuffer());
  const kind = encodedImageKind(head);
  if (kind === "jpeg") return { format: "jpeg", bitDepth: 8 };
  // Our readers make a raw scan of every deeper TIFF: one without is 8-bit.
  if (kind === "tiff") return { format: "tiff", bitDepth: 8 };
  if (kind !== "png") return null;
  // The IHDR's bit depth: per sample, 8 for any 8-bit PNG whether gray, RGB or palette.
  const bitDepth = head[24]!;
  if (bitDepth !== 8) return { format: "png", bitDepth };
  const missing = await pngLevelsMissing(file);
  return { format: "png", bitDepth, ...(missing !== null && { levelsMissing: missing }) };
}

async function pngLevelsMissing(file: Blob): Promise<boolean | null> {
  if (typeof createImageBitmap !== "function") return null;
  let bitmap: ImageBitmap | null = null;
  try {
    // The file's own values: no colour management, no premultiplied alpha to round them.
    bitmap = await createImageBitmap(file, {
      colorSpaceConversion: "none",
      premultiplyAlpha: "none",
    });
    const width = Math.min(bitmap.width, SAMPLED_SIDE);
    const height = Math.min(bitmap.height, SAMPLED_SIDE);
    const surface = createSurface(width, height, { willReadFrequently: true });
    if (!surface) return null;
    const left = Math.floor((bitmap.width - width) / 2);
    const top = Math.floor((bitmap.height - height) / 2);
    surface.context.drawImage(bitmap, left, top, width, height, 0, 0, width, height);
    const { data } = surface.context.getImageData(0, 0, width, height);
    surface.canvas.width = 0;
    surface.canvas.height = 0;
    return levelsMissing(workspaceLuma(data, width, height).data);
  } catch (error) {
    console.error("The levels of the source file could not be read:", error);
    return null;
  } finally {
    bitmap?.close();
  }
}
