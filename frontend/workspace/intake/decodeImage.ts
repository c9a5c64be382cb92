// Decoding image files.
import type { PreparedImage } from "../model/image";
import {
  decodeInWorker,
  fileWorkerAvailable,
  FileWorkerUnavailableError,
} from "./fileWorkerClient";
import { decodeRefusal, imageFileStructure, ImageRefusedError } from "./imageFileStructure";
import { refusingDamagedJpeg } from "./jpegDamageCheck";
import { scanImage } from "./scanImage";

/**
 * Decodes an image file as it was chosen, dropped or kept in the history. Content other than
 * PNG, JPEG or TIFF, a file that is cut off or damaged, and one that declares more pixels than
 * can be held decoded are refused (ImageRefusedError) before the platform decodes them; a TIFF
 * or 16-bit PNG becomes a raw scan.
 *
 * The platform decodes the others away from the interface thread into a bitmap, turned by the
 * file's EXIF orientation as an image element shows it; every later drawing (the canvas, the
 * thumbnail, the engine worker's reading of its pixels) uses the decoded pixels as they are.
 */
export async function decodeImageFile(file: Blob): Promise<PreparedImage> {
  return decodedImage(file, new Uint8Array(await file.arrayBuffer()));
}

async function decodedImage(file: Blob, bytes: Uint8Array): Promise<PreparedImage> {
  const scan = await scanImage(file, bytes);
  if (scan) return scan;
  refuseUndecodable(bytes);
  const bitmap = await refusingDamagedJpeg(file, bytes, decodeBitmap(file));
  if (bitmap.width === 0 || bitmap.height === 0) throw new Error("image has no pixels");
  return { source: bitmap, width: bitmap.width, height: bitmap.height, file };
}

/**
 * Decodes an encoded image into a bitmap, turned by its EXIF orientation, after the same checks
 * as `decodeImageFile`. The engine worker decodes the same way, so both see the same pixels.
 */
export async function decodeFile(file: Blob): Promise<ImageBitmap> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  // A TIFF or 16-bit PNG: the bitmap that shows it (a raw scan through its automatic window).
  const scan = await scanImage(file, bytes);
  if (scan) return scan.source as ImageBitmap;
  refuseUndecodable(bytes);
  return refusingDamagedJpeg(file, bytes, decodeBitmap(file));
}

function refuseUndecodable(bytes: Uint8Array): void {
  const refusal = decodeRefusal(imageFileStructure(bytes));
  if (refusal) throw new ImageRefusedError(refusal);
}

/**
 * The platform's decoding, turned by the EXIF orientation. The page has a worker do it: some
 * platforms decode on the asking thread and then also draw the bitmap slowly the first time.
 */
export async function decodeBitmap(file: Blob): Promise<ImageBitmap> {
  if (fileWorkerAvailable()) {
    try {
      return await decodeInWorker(file);
    } catch (error) {
      if (!(error instanceof FileWorkerUnavailableError)) throw error;
      console.error("The file worker did not start; decoding here:", error);
    }
  }
  return createImageBitmap(file, { imageOrientation: "from-image" });
}
