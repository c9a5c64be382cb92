// The image actions of the workspace: opening a file, reopening a history entry, applying a
// rotation, confirming and resetting a crop. Each ends in one install (or none), which shows the
// image, followed by its gray image; failures go to the log and leave the state as it was. A
// file refused before decoding (not PNG or JPEG, too many pixels) is also told to the user.
//
// An image a flow makes is its own until it is installed, after which the state owns it
// (../state/releasedImages); one that is not installed (a failure, a rotation overtaken by
// another image) is closed by the flow, so that its bitmap does not wait for the collector.
import type { EngineFacade } from "../../engine-facade/facade";
import type { AnyGrayImage, Polarity } from "../../engine-facade/types";
import { keptFile } from "../history/historySource";
import type { CropRect, PreparedImage } from "../model/image";
import type { HistoryEntry } from "../model/imageHistory";
import type { ImageInstalled, WorkspaceAction } from "../state/actions";
import { closeImageSource } from "../state/releasedImages";
import type { WorkspaceState } from "../state/workspaceState";
import { timedAsync } from "../timing";
import { normaliseAngle } from "./angles";
import { cropImage } from "./cropImage";
import { decodeImageFile } from "./decodeImage";
import { ImageRefusedError, type DecodeRefusal } from "./imageFileStructure";
import { grayImageOf, prepareInstall, type InstallRequest } from "./installImage";
import { rotateImage } from "./rotateImage";

/** The platform steps the actions are made of; replaceable in tests. */
export interface ImagePipeline {
  /** Decodes a file as it was chosen, dropped or kept by the history. */
  decodeFile(file: Blob): Promise<PreparedImage>;
  rotate(image: PreparedImage, angle: number): Promise<PreparedImage>;
  crop(image: PreparedImage, rect: CropRect): Promise<PreparedImage>;
  /** The install that shows the image; its gray image may be null, to be made by `grayImageOf`. */
  prepareInstall(image: PreparedImage, request: InstallRequest): Promise<ImageInstalled>;
  grayImageOf(image: PreparedImage): Promise<{ grayImage: AnyGrayImage; polarity: Polarity }>;
}

/** The browser's steps; the gray image is made by the engine worker while there is one. */
export function createBrowserPipeline(getEngine: () => EngineFacade | null): ImagePipeline {
  return {
    decodeFile: decodeImageFile,
    rotate: rotateImage,
    crop: cropImage,
    prepareInstall,
    grayImageOf: (image) => grayImageOf(image, getEngine()),
  };
}

export interface ImageFlows {
  openFile(file: File): Promise<void>;
  reopenHistoryEntry(entry: HistoryEntry): Promise<void>;
  applyRotation(target: number): Promise<void>;
  confirmCrop(): Promise<void>;
  resetCrop(): Promise<void>;
}

export function createImageFlows(
  getState: () => WorkspaceState,
  dispatch: (action: WorkspaceAction) => void,
  pipeline: ImagePipeline = createBrowserPipeline(() => null),
  onRefused: (refusal: DecodeRefusal) => void = () => {},
): ImageFlows {
  let cropping = false;
  const tellRefusal = (error: unknown) => {
    if (error instanceof ImageRefusedError && error.refusal.reason !== "cutOff")
      onRefused(error.refusal);
  };
  /**
   * The gray image and polarity of an install that showed without them. A failure (the memory
   * for the pixels ran out) leaves the image shown with nothing measured.
   */
  const completeGray = async (install: ImageInstalled) => {
    if (install.grayImage !== null) return;
    const { image } = install;
    try {
      const made = await timedAsync("gray", () => pipeline.grayImageOf(image));
      dispatch({ type: "grayImageMade", image, ...made });
    } catch (error) {
      console.error("The gray image could not be made:", error);
      dispatch({ type: "grayImageFailed", image });
    }
  };

  /** An image this flow made and will not install: nothing else holds it. */
  const discard = (image: PreparedImage | undefined) => {
    if (image) closeImageSource(image.source);
  };

  return {
    async openFile(file) {
      let decoded: PreparedImage | undefined;
      let install: ImageInstalled;
      try {
        // Decoding and down-scaling until the image shows; then its gray image and polarity.
        // The history keeps the file itself.
        install = await timedAsync("install", async () => {
          decoded = await pipeline.decodeFile(file);
          return pipeline.prepareInstall(decoded, { name: file.name, sourceFile: file });
        });
      } catch (error) {
        // A file that cannot be read or decoded changes nothing; one refused is told why.
        console.error("Image could not be opened:", error);
        tellRefusal(error);
        discard(decoded);
        return;
      }
      dispatch(install);
      await completeGray(install);
    },

    async reopenHistoryEntry(entry) {
      if (getState().history.currentId === entry.id) return;
      let decoded: PreparedImage | undefined;
      let install: ImageInstalled;
      try {
        decoded = await pipeline.decodeFile(await keptFile(entry));
        install = await pipeline.prepareInstall(decoded, {
          name: entry.name,
          historyId: entry.id,
        });
      } catch (error) {
        console.error("History entry could not be reopened:", error);
        tellRefusal(error);
        discard(decoded);
        dispatch({ type: "historyEntryRemoved", id: entry.id });
        return;
      }
      dispatch(install);
      await completeGray(install);
    },

    async applyRotation(target) {
      const angle = normaliseAngle(target);
      const { rotationSource: source, appliedRotation } = getState().image;
      if (!source || !Number.isFinite(angle) || angle === appliedRotation) return;
      dispatch({ type: "rotationBusyChanged", busy: true });
      // The turned image and its down-scaled copy are this flow's; the source is the state's.
      let turned: PreparedImage | undefined;
      let install: ImageInstalled | undefined;
      const discardTurned = () => {
        for (const made of [turned, install?.image])
          if (made?.source !== source.source) discard(made);
      };
      try {
        turned = angle === 0 ? source : await pipeline.rotate(source, angle);
        install = await pipeline.prepareInstall(turned, {
          skipHistory: true,
          preserveOriginal: true,
        });
        // Another image opened meanwhile has its own rotation source: this turn no longer applies.
        if (getState().image.rotationSource !== source) {
          discardTurned();
          return;
        }
        dispatch(install);
        dispatch({ type: "rotationApplied", angle });
        await completeGray(install);
      } catch (error) {
        console.error("Rotation failed:", error);
        discardTurned();
      } finally {
        dispatch({ type: "rotationBusyChanged", busy: false });
      }
    },

    async confirmCrop() {
      const { cropRect, current: image } = getState().image;
      if (cropping || !cropRect || !image || !(cropRect.w >= 10) || !(cropRect.h >= 10)) return;
      cropping = true;
      dispatch({ type: "cropAttempted" });
      let cropped: PreparedImage | undefined;
      try {
        cropped = await pipeline.crop(image, cropRect);
        const install = await pipeline.prepareInstall(cropped, { skipHistory: true });
        dispatch(install);
        await completeGray(install);
      } catch (error) {
        console.error("Crop failed:", error);
        if (cropped?.source !== image.source) discard(cropped);
      } finally {
        cropping = false;
        dispatch({ type: "cropFinished" });
      }
    },

    async resetCrop() {
      const { preCropImage } = getState().image;
      if (!preCropImage) return;
      try {
        const install = await pipeline.prepareInstall(preCropImage, { skipHistory: true });
        // A crop confirmed meanwhile released this image: its bitmap may be closed already.
        if (getState().image.preCropImage !== preCropImage) return;
        dispatch(install);
        dispatch({ type: "preCropForgotten" });
        await completeGray(install);
      } catch (error) {
        console.error("Crop reset failed:", error);
      }
    },
  };
}
