// The image being analysed and its preparation: the gray image and polarity measured on it (which
// may follow the image by a moment: it shows first, the engine worker reads its pixels), the
// crop rectangle and the image before the last crop, the rotation state, and the bitmaps released
// by the last changes, which ./releasedImages explains.
import type { AnyGrayImage, Polarity } from "../../engine-facade/types";
import { clampAngle, normaliseAngle, toSignedAngle } from "../intake/angles";
import type { CropRect, PreparedImage } from "../model/image";
import type { WorkspaceAction } from "./actions";
import { followReleases } from "./releasedImages";
import type { Slice } from "./slice";

export interface ImageState {
  readonly current: PreparedImage | null;
  readonly gray: AnyGrayImage | null;
  /** The current image shows while the engine worker is still making its gray image. */
  readonly grayPending: boolean;
  readonly polarity: Polarity;
  /** The polarity is still to be measured on the gray image being made; no one chose one yet. */
  readonly polarityPending: boolean;
  readonly cropRect: CropRect | null;
  readonly preCropImage: PreparedImage | null;
  readonly rotationSource: PreparedImage | null;
  /** Degrees in [0, 360): the turn of the current image relative to `rotationSource`. */
  readonly appliedRotation: number;
  /** Degrees in [−180, 180]: the angle shown by the rotation controls. */
  readonly previewRotation: number;
  readonly rotationBusy: boolean;
  /** Bitmaps this state held and holds no more, for the workspace to close; held weakly. */
  readonly released: readonly WeakRef<CanvasImageSource>[];
}

export const imageSlice: Slice<ImageState> = {
  initial: () => ({
    current: null,
    gray: null,
    grayPending: false,
    polarity: "dark-on-light",
    polarityPending: false,
    cropRect: null,
    preCropImage: null,
    rotationSource: null,
    appliedRotation: 0,
    previewRotation: 0,
    rotationBusy: false,
    released: [],
  }),

  reduce(state, action) {
    if (action.type === "releasedImagesClosed") {
      const released = state.released.filter((source) => !action.sources.includes(source));
      return released.length === state.released.length ? state : { ...state, released };
    }
    const next = reduceImage(state, action);
    return next === state ? state : followReleases(state, next);
  },
};

function reduceImage(state: ImageState, action: WorkspaceAction): ImageState {
  switch (action.type) {
    case "imageInstalled": {
      // The crop rectangle and the pre-crop image stay. Unless the original is preserved (a
      // rotation being applied), the rotation starts again from this image.
      const next: ImageState =
        action.grayImage === null
          ? {
              ...state,
              current: action.image,
              gray: null,
              grayPending: true,
              polarityPending: true,
            }
          : {
              ...state,
              current: action.image,
              gray: action.grayImage,
              grayPending: false,
              polarity: action.polarity,
              polarityPending: false,
            };
      if (action.options?.preserveOriginal) return next;
      return { ...next, rotationSource: action.image, appliedRotation: 0, previewRotation: 0 };
    }
    case "grayImageMade":
      if (action.image !== state.current || !state.grayPending) return state;
      return {
        ...state,
        gray: action.grayImage,
        grayPending: false,
        polarity: state.polarityPending ? action.polarity : state.polarity,
        polarityPending: false,
      };
    case "grayImageFailed":
      if (action.image !== state.current || !state.grayPending) return state;
      return { ...state, grayPending: false, polarityPending: false };
    case "polarityToggled":
      return {
        ...state,
        polarity: state.polarity === "dark-on-light" ? "light-on-dark" : "dark-on-light",
        polarityPending: false,
      };
    case "detectionSucceeded":
    case "arrayFound":
      return { ...state, polarity: action.polarity, polarityPending: false };
    case "cropModeToggled":
    case "cropCancelled":
    case "cropFinished":
      return { ...state, cropRect: null };
    case "cropRectChanged":
      return { ...state, cropRect: action.rect };
    case "cropAttempted":
      return { ...state, preCropImage: state.current };
    case "preCropForgotten":
      return { ...state, preCropImage: null };
    case "previewRotationChanged":
      return Number.isFinite(action.value)
        ? { ...state, previewRotation: clampAngle(action.value) }
        : state;
    case "rotationBusyChanged":
      return { ...state, rotationBusy: action.busy };
    case "rotationApplied": {
      const applied = normaliseAngle(action.angle);
      return { ...state, appliedRotation: applied, previewRotation: toSignedAngle(applied) };
    }
    default:
      return state;
  }
}
