// The asynchronous half of installing an image: down-scaling and the history entry, which make
// the `imageInstalled` action that shows the image, then reading its pixels for the gray image
// and polarity, which follow as `grayImageMade`. Each changes the state at once, and the last
// install to finish wins; a gray image made for an image no longer current is dropped.
//
// The gray image and polarity are made in the engine worker when there is one: the decoded
// image is handed to it, so that reading its pixels and converting them leave the interface
// free; the worker keeps the gray image for the quantifications that follow. Without the
// worker (not started yet, failed, unable to read images) they are made here.
import type { EngineFacade } from "../../engine-facade/facade";
import type { AnyGrayImage, Polarity } from "../../engine-facade/types";
import { borderBandPolarity, workspaceLuma } from "../../engine-worker/grayscale";
import { makeHistoryId } from "../history/historyEntries";
import { historySource } from "../history/historySource";
import { makeThumbnail } from "../history/thumbnail";
import type { PreparedImage } from "../model/image";
import type { ImageInstalled, InstallOptions } from "../state/actions";
import { closeImageSource } from "../state/releasedImages";
import { downscaleIfNeeded } from "./downscale";
import { readRgba } from "./readRgba";

export interface InstallRequest {
  /** File name for a new history entry. */
  name?: string;
  /** The file the image was decoded from, which a new history entry keeps. */
  sourceFile?: Blob;
  historyId?: string;
  skipHistory?: boolean;
  preserveOriginal?: boolean;
}

/**
 * The install that shows the image: down-scaled when needed, with its history entry. Its gray
 * image and polarity are null, to be made by `grayImageOf` while the image already shows.
 *
 * A decoded image that is down-scaled is closed: only its copy goes on. Images the state holds
 * never are (they were installed, so they are within the bound), and the copy is closed again
 * when the install cannot be made.
 */
export async function prepareInstall(
  decoded: PreparedImage,
  request: InstallRequest = {},
): Promise<ImageInstalled> {
  const image = await downscaleIfNeeded(decoded);
  if (image === decoded) return installOf(image, request);
  closeImageSource(decoded.source);
  try {
    return await installOf(image, request);
  } catch (error) {
    closeImageSource(image.source);
    throw error;
  }
}

async function installOf(image: PreparedImage, request: InstallRequest): Promise<ImageInstalled> {
  const options: InstallOptions = {
    preserveOriginal: request.preserveOriginal ?? false,
    skipHistory: request.skipHistory ?? false,
    ...(request.historyId !== undefined ? { historyId: request.historyId } : {}),
  };
  const install = { type: "imageInstalled", image, grayImage: null, polarity: null } as const;
  if (!options.skipHistory && request.historyId === undefined) {
    const source = await historySource(image, request.sourceFile);
    const now = Date.now();
    return {
      ...install,
      options: {
        ...options,
        historyEntry: {
          id: makeHistoryId(now),
          ...source,
          thumbUrl: makeThumbnail(image),
          width: image.width,
          height: image.height,
          loadedAt: now,
          ...(request.name !== undefined ? { name: request.name } : {}),
        },
      },
    };
  }
  return { ...install, options };
}

/**
 * An install complete with its gray image and polarity, for callers that need them at once. It
 * takes over a decoded image of the caller's own: when no install comes of it, it is closed.
 */
export async function prepareCompleteInstall(
  decoded: PreparedImage,
  request: InstallRequest,
  engine: EngineFacade | null,
): Promise<ImageInstalled> {
  let install: ImageInstalled | undefined;
  try {
    install = await prepareInstall(decoded, request);
    return { ...install, ...(await grayImageOf(install.image, engine)) };
  } catch (error) {
    closeImageSource((install?.image ?? decoded).source);
    closeImageSource(decoded.source);
    throw error;
  }
}

/**
 * The gray image measured and its border-band polarity: a raw scan's own 16-bit values (never
 * its display rendering), else the workspace gray image of the image's RGBA pixels.
 */
export async function grayImageOf(
  image: PreparedImage,
  engine: EngineFacade | null,
): Promise<{ grayImage: AnyGrayImage; polarity: Polarity }> {
  if (image.raw) {
    const { gray } = image.raw;
    // Measured at another size, every ROI would land on other pixels.
    if (gray.width !== image.width || gray.height !== image.height)
      throw new Error("the raw scan's values are not the size of the image shown");
    return { grayImage: gray, polarity: borderBandPolarity(gray) };
  }
  if (engine) {
    try {
      // The encoded file when there is one: handing it over costs nothing, and the worker
      // decodes it as the interface did.
      const { gray, polarity } = await engine.workspaceGray(
        image.file ?? (await createImageBitmap(image.source)),
      );
      if (gray.width !== image.width || gray.height !== image.height)
        throw new Error("the worker decoded another size");
      return { grayImage: gray, polarity };
    } catch (error) {
      console.error("Gray conversion in the engine worker failed; converting here:", error);
    }
  }
  const rgba = readRgba(image);
  const grayImage = workspaceLuma(rgba.data, rgba.width, rgba.height);
  return { grayImage, polarity: borderBandPolarity(grayImage) };
}
