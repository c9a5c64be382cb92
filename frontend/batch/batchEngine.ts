// The engine of a batch: an engine worker of its own, started for each image and ended after
// it, so that everything the engine held for the image (the gray image, its working memory) is
// given back at once and the workspace's own worker keeps its image. Images are prepared exactly
// as the window installs them: the same structure checks, the same decoding, the same
// down-scaling, and the gray image made by the worker from the encoded file. A raw scan is
// measured on its own 16-bit values, down-scaled as the window does, with the 16-bit operations.
import engineUrl from "../../build/wasm/engine.wasm?url";
import { grayPixels } from "../engine-facade/facade";
import type { Gray16Image } from "../engine-facade/types";
import { createEngineClient, type EngineClient } from "../engine-worker/engineClient";
import { decodeFile, decodeImageFile } from "../workspace/intake/decodeImage";
import { downscaleIfNeeded } from "../workspace/intake/downscale";
import { downscaledSize } from "../workspace/intake/imageGeometry";
import {
  decodedByOurReaders,
  decodeRefusal,
  imageFileStructure,
} from "../workspace/intake/imageFileStructure";
import type { PreparedImage } from "../workspace/model/image";
import { BatchFileError, type BatchEngine } from "./batchRunner";

export interface StoppableBatchEngine extends BatchEngine {
  /** Ends the worker, whatever it is doing. */
  stop(): void;
}

export function createBatchEngine(): StoppableBatchEngine {
  const client: EngineClient = createEngineClient(
    () =>
      new Worker(new URL("../workspace/engine/engineWorker.ts", import.meta.url), {
        type: "module",
        name: "quorvel-batch-engine",
      }),
    new URL(engineUrl, document.baseURI).href,
  );
  const engine = client.facade;

  return {
    async readImage(blob) {
      const image = await imageForWorker(blob);
      if ("ceiling" in image) return image;
      try {
        const { gray } = await engine.workspaceGray(image);
        return gray;
      } catch (error) {
        // Handed over undecoded, a file the platform cannot decode fails in the worker.
        if (image instanceof Blob && !(await decodes(image)))
          throw new BatchFileError("not-image", String(error));
        throw new BatchFileError("engine-failed", String(error));
      }
    },
    findArray: (gray) => engine.findArray(grayPixels(gray), gray.width, gray.height),
    quantify: (gray, rois, polarity, settings) =>
      engine.quantify(grayPixels(gray), gray.width, gray.height, rois, polarity, settings),
    releaseImage: () => client.shutdown(),
    stop: () => client.shutdown(),
  };
}

/**
 * What the worker makes the gray image of: the encoded file itself when its declared size needs
 * no down-scaling (the worker decodes it exactly as the window's install hands it over), else the
 * file decoded and scaled down here as an uploaded image is. A file our own readers decode (TIFF,
 * 16-bit PNG) is decoded here as the window decodes it: a raw scan answers its values.
 */
async function imageForWorker(blob: Blob): Promise<Blob | ImageBitmap | Gray16Image> {
  let bytes: Uint8Array<ArrayBuffer>;
  try {
    bytes = new Uint8Array(await blob.arrayBuffer());
  } catch (error) {
    throw new BatchFileError("unreadable", String(error));
  }
  const structure = imageFileStructure(bytes);
  const refusal = decodeRefusal(structure);
  if (refusal) throw new BatchFileError("not-image", refusal.reason);
  const file = new Blob([bytes], { type: blob.type });
  if (structure && decodedByOurReaders(structure)) return scanForWorker(file);
  // A turned JPEG swaps its sides, which changes nothing here: both stay within the bound.
  if (structure && !downscaledSize(structure.size.width, structure.size.height)) return file;

  let bitmap: ImageBitmap;
  try {
    bitmap = await decodeFile(file);
  } catch (error) {
    throw new BatchFileError("not-image", String(error));
  }
  if (bitmap.width === 0 || bitmap.height === 0) {
    bitmap.close();
    throw new BatchFileError("not-image", "image has no pixels");
  }
  const decoded: PreparedImage = {
    source: bitmap,
    width: bitmap.width,
    height: bitmap.height,
    file,
  };
  const image = await downscaleIfNeeded(decoded);
  bitmap.close();
  if (image.file) return image.file;
  if (image.source instanceof ImageBitmap) return image.source;
  return createImageBitmap(image.source);
}

/** A TIFF or 16-bit PNG decoded and down-scaled as the window installs it. */
async function scanForWorker(file: Blob): Promise<Blob | ImageBitmap | Gray16Image> {
  let decoded: PreparedImage;
  try {
    decoded = await decodeImageFile(file);
  } catch (error) {
    throw new BatchFileError("not-image", String(error));
  }
  const image = await downscaleIfNeeded(decoded);
  if (image !== decoded) closeBitmap(decoded.source);
  if (image.raw) {
    // Its display rendering is never measured.
    closeBitmap(image.source);
    return image.raw.gray;
  }
  if (image.file) return image.file;
  if (image.source instanceof ImageBitmap) return image.source;
  return createImageBitmap(image.source);
}

async function decodes(file: Blob): Promise<boolean> {
  try {
    const bitmap = await decodeFile(file);
    bitmap.close();
    return bitmap.width > 0 && bitmap.height > 0;
  } catch {
    return false;
  }
}

function closeBitmap(source: CanvasImageSource): void {
  if (typeof ImageBitmap !== "undefined" && source instanceof ImageBitmap) source.close();
}
