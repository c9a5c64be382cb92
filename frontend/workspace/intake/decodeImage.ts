// Reading files as data URIs and decoding them as images.
import type { PreparedImage } from "../model/image";
import {
  dataUrlInWorker,
  decodeInWorker,
  fileWorkerAvailable,
  FileWorkerUnavailableError,
} from "./fileWorkerClient";
import {
  dataUrlBytes,
  decodeRefusal,
  imageFileStructure,
  ImageRefusedError,
} from "./imageFileStructure";
import { refusingDamagedJpeg } from "./jpegDamageCheck";
import { scanImage } from "./scanImage";

/** Files this large are encoded in a worker: here the encoding would take over about 30 ms. */
const ENCODED_ELSEWHERE_BYTES = 2 * 1024 * 1024;

/**
 * The whole file as a data URI with the file's MIME type. A large file is encoded in a worker
 * of its own; where none can start, here.
 */
export async function readFileAsDataUrl(file: Blob): Promise<string> {
  if (file.size >= ENCODED_ELSEWHERE_BYTES && fileWorkerAvailable()) {
    try {
      return await dataUrlInWorker(file);
    } catch (error) {
      if (!(error instanceof FileWorkerUnavailableError)) throw error;
      console.error("The file worker did not start; reading the file here:", error);
    }
  }
  return readHere(file);
}

function readHere(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("no data"));
    reader.onerror = () => reject(reader.error ?? new Error("the file could not be read"));
    reader.readAsDataURL(file);
  });
}

/**
 * Decodes a data URI as an image. Content other than PNG or JPEG, a file that is cut off, and
 * one that declares more pixels than can be held decoded are refused (ImageRefusedError) before
 * the platform decodes them.
 *
 * The platform decodes it away from the interface thread into a bitmap, turned by the file's
 * EXIF orientation as an image element shows it; every later drawing (the canvas, the
 * thumbnail, the engine worker's reading of its pixels) uses the decoded pixels as they are.
 */
export async function decodeDataUrl(dataUrl: string): Promise<PreparedImage> {
  const bytes = dataUrlBytes(dataUrl);
  // The type with its parameters: a TIFF page is asked for by one.
  const type = (/^data:([^,]*)/.exec(dataUrl)?.[1] ?? "").replace(/;base64$/i, "");
  return decodedImage(new Blob([bytes], { type }), bytes);
}

/**
 * `decodeDataUrl` for a file as it was chosen or dropped: its bytes are read off the interface
 * thread instead of from a data URI, which for a large scan takes the interface a while.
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
 * as `decodeDataUrl`. The engine worker decodes the same way, so both see the same pixels.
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
