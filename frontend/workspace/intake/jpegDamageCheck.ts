// Every JPEG the platform decodes is also checked for damaged data (./jpegDataDamage), which the
// platform's decoder would pass over in silence and fill with made-up blocks. The check only
// reads the file: the pixels are the platform's, as before. It runs beside the decoding, in the
// file worker when the page asks (a large scan keeps it busy for a few hundred milliseconds) and
// in place inside a worker, so that opening a large JPEG takes hardly longer than decoding it.
import {
  FileWorkerUnavailableError,
  fileWorkerAvailable,
  jpegDamageInWorker,
} from "./fileWorkerClient";
import { encodedImageKind, ImageRefusedError } from "./imageFileStructure";
import { jpegDataDamage, type JpegDataDamage } from "./jpegDataDamage";

/**
 * The bitmap being decoded from `file`, unless `bytes` (the file's) are a JPEG whose data is
 * damaged: then an ImageRefusedError naming the damage, and the bitmap, once decoded, is closed.
 */
export async function refusingDamagedJpeg(
  file: Blob,
  bytes: Uint8Array,
  decoding: Promise<ImageBitmap>,
): Promise<ImageBitmap> {
  if (encodedImageKind(bytes) !== "jpeg") return decoding;
  const [decoded, checked] = await Promise.allSettled([decoding, damageBeside(file, bytes)]);
  const damage = checked.status === "fulfilled" ? checked.value : null;
  if (damage !== null) {
    if (decoded.status === "fulfilled") decoded.value.close();
    throw new ImageRefusedError({ reason: "damagedJpegData", damage });
  }
  if (decoded.status === "rejected") throw decoded.reason;
  // A check that failed to run says nothing about the file; it must not pass it silently either.
  if (checked.status === "rejected") {
    decoded.value.close();
    throw checked.reason;
  }
  return decoded.value;
}

async function damageBeside(file: Blob, bytes: Uint8Array): Promise<JpegDataDamage | null> {
  if (fileWorkerAvailable()) {
    try {
      return await jpegDamageInWorker(file);
    } catch (error) {
      if (!(error instanceof FileWorkerUnavailableError)) throw error;
      console.error("The file worker did not start; checking the JPEG here:", error);
    }
  }
  // Inside a worker: after the platform has been asked to decode, so that both run at once.
  await Promise.resolve();
  return jpegDataDamage(bytes);
}
