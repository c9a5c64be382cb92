// Reads image files away from the interface thread: a file's decoded bitmap (handed over, not
// copied). Some platforms decode on the thread that asks, so the page asks
// here. TIFF files and 16-bit PNGs are decoded here by our own readers, and raw scans drawn
// again through another display window. Started by ./fileWorkerClient, the only code that talks
// to it.
import type { AddressedAnswer, AddressedRequest } from "./fileWorkerClient";
import { jpegDataDamage } from "./jpegDataDamage";
import { ImageRefusedError } from "./imageFileStructure";
import { scanImageHere, windowBitmap } from "./scanBitmap";

/** The parts of the worker's global scope used here (the DOM typings describe a window). */
interface WorkerScope {
  onmessage: ((event: MessageEvent<AddressedRequest>) => void) | null;
  postMessage(message: AddressedAnswer, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = async ({ data: { id, request } }) => {
  try {
    if (request.kind === "jpegDamage") {
      const damage = jpegDataDamage(new Uint8Array(await request.file.arrayBuffer()));
      scope.postMessage({ id, answer: { ok: true, damage } });
    } else if (request.kind === "scan") {
      const bytes = new Uint8Array(await request.file.arrayBuffer());
      const scan = await scanImageHere(bytes, request.page);
      // The values are handed over with the bitmap: the worker keeps nothing of the file.
      const transfer: Transferable[] = [scan.bitmap];
      if (scan.raw) transfer.push(scan.raw.gray.data.buffer as ArrayBuffer);
      scope.postMessage({ id, answer: { ok: true, scan } }, transfer);
    } else if (request.kind === "window") {
      const bitmap = await windowBitmap(request.gray, request.window);
      scope.postMessage({ id, answer: { ok: true, bitmap } }, [bitmap]);
    } else {
      const bitmap = await createImageBitmap(request.file, { imageOrientation: "from-image" });
      scope.postMessage({ id, answer: { ok: true, bitmap } }, [bitmap]);
    }
  } catch (error) {
    const refusal = error instanceof ImageRefusedError ? { refusal: error.refusal } : {};
    scope.postMessage({ id, answer: { ok: false, error: String(error), ...refusal } });
  }
};
