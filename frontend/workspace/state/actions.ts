/**
 * Every action of the workspace reducer, grouped by what it is about. Components and flows
 * dispatch these; each slice (./*Slice.ts) answers the ones that concern it, and one
 * action may concern several slices (an image install also empties the ROI list, clears the grid
 * points and adds a history entry). A new action: one line in `WorkspaceAction`, then a case in
 * each slice it changes.
 *
 * Actions (`dispatch({ type: "...", ... })`):
 *   rois          roisSet {rois}            commit one undoable step (click add/delete, keys, wheel,
 *                                           double-click, end of a drag, size slider, Apply All)
 *                 roisSetTransient {rois}   show a drag step without recording it
 *                 roisUndone, roisRedone
 *                 roisReset {rois}          replace and forget undo/redo (grid generation, "↺ Reset")
 *                 templateApplied {template}  reset to the template's ROIs renumbered 1, 2, 3 …
 *                                           and take its defaultRadius
 *                 roiSelected {id | null}, defaultRadiusChanged {value}
 *                 roiPickToggled {id}       Shift+click: the ROI joins or leaves the picked ROIs
 *   groups        groupingSet {rois, groupOrder}  commit a grouping change (ROIs with their groups
 *                                           and the order of the groups) as one undoable step
 *   experiment    experimentChoicesChanged {change}  quantity, reference group, curve model or unit
 *   analysis      analysisRestored {rois, groupOrder, choices}  an opened analysis file's ROIs (nothing
 *                                           to undo, nothing selected), group order and experiment choices
 *   mode          modeChanged {mode}
 *   grid          gridConfigChanged {gridConfig}, guideLinesChanged {guideLines | null},
 *                 gridOriginSet {x, y}      origin set, end unset, mode "grid-end"
 *                 gridEndSet {x, y}         end set, guide lines cleared, mode "select"
 *   detection     sensitivityChanged, thresholdMethodChanged, enhanceFaintChanged, marginChanged {value}
 *                 detectionStarted, detectionFinished
 *                 detectionSucceeded {rois, radius | null, polarity}  replaces the ROI list and
 *                                           forgets undo, takes the radius and the polarity
 *   found array   arrayFindStarted, arrayFindFinished, includeEmptyPositionsChanged {value}
 *                 arrayFound {rois, lattice, radius, polarity}  commits the list as one undoable
 *                                           step, takes the radius and the polarity the dots show
 *                 latticeShown {lattice, rois}   a step of a lattice drag (list shown, not recorded)
 *                 latticePlaced {lattice, rois}  the nudged lattice and its ROIs, one undoable step
 *   quantification  quantModeChanged, backgroundMethodChanged {value}
 *                 rollingBallRadiusTyped {value}  (finite numbers only; turns the automatic mode off)
 *                 rollingBallAutoOn               (automatic mode on, value applied at once)
 *   view          viewZoomChanged, viewContrastChanged, viewBrightnessChanged {value}, viewReset,
 *                 advancedToggled
 *   image         imageInstalled {image, grayImage, polarity, options}  made by prepareInstall in
 *                                           ../intake/installImage; with a null gray image and
 *                                           polarity the image shows at once and they follow in
 *                 grayImageMade {image, grayImage, polarity}  (ignored once another image is
 *                                           current; the polarity only if nobody chose one since)
 *                 grayImageFailed {image}   the gray image could not be made: nothing is measured
 *                 releasedImagesClosed {sources}  the workspace closed these released bitmaps
 *                                           (./releasedImages)
 *                 polarityToggled
 *     crop        cropModeToggled           the toolbar's Crop button (enter crop mode, or cancel)
 *                 cropRectChanged {rect | null}
 *                 cropCancelled             rectangle cleared, mode "select"
 *                 cropAttempted             remembers the current image as the pre-crop image
 *                 cropFinished              rectangle cleared, mode "select"
 *                 preCropForgotten
 *     rotation    previewRotationChanged {value}  (clamped to −180..180)
 *                 rotationBusyChanged {busy}
 *                 rotationApplied {angle}   applied = angle in [0, 360), preview = its signed form
 *   history       historyEntryRemoved {id}
 *   templates     templatesChanged {templates}
 *   config        configLoaded {config}     each default the user has not changed takes the loaded value
 *
 * What each action keeps: every action keeps the selection, the detection and quantification
 * settings, the view settings and the templates unless it names them. Image installs keep the
 * mode, the crop rectangle, the pre-crop image and defaultRadius; unless `preserveOriginal`,
 * they clear the grid points and guide lines and start the rotation again from the new image.
 */
import type {
  AnyGrayImage,
  BackgroundMethod,
  Polarity,
  QuantMode,
} from "../../engine-facade/types";
import type { ExperimentChoices } from "../../experiment/experimentAnalysis";
import type { AnalysisConfig } from "../analysisConfig";
import type { ArrayLattice } from "../array/arrayLattice";
import type { BinarizationMethod } from "../model/detection";
import type { GridConfig, GuideLines } from "../model/grid";
import type { CropRect, PreparedImage } from "../model/image";
import type { NewHistoryEntry } from "../model/imageHistory";
import type { WorkspaceMode } from "../model/mode";
import type { RoiTemplate } from "../model/template";
import type { RoiList } from "../roiHistory";

/** An image install; without its gray image and polarity while the engine worker makes them. */
export type ImageInstalled = {
  type: "imageInstalled";
  image: PreparedImage;
  options?: InstallOptions;
} & ({ grayImage: AnyGrayImage; polarity: Polarity } | { grayImage: null; polarity: null });

export interface InstallOptions {
  /** Keep grid points, guide lines and the rotation state (a rotation being applied). */
  readonly preserveOriginal?: boolean;
  /** Leave the history alone (rotation, crop, crop reset). */
  readonly skipHistory?: boolean;
  /** The history entry being reopened: it becomes the current one. */
  readonly historyId?: string;
  /** The entry to add when neither of the two above is given. */
  readonly historyEntry?: NewHistoryEntry;
}

export type WorkspaceAction =
  | { type: "roisSet"; rois: RoiList }
  | { type: "roisSetTransient"; rois: RoiList }
  | { type: "roisUndone" }
  | { type: "roisRedone" }
  | { type: "roisReset"; rois: RoiList }
  | {
      type: "templateApplied";
      template: Pick<RoiTemplate, "rois" | "defaultRadius" | "groupOrder">;
    }
  | { type: "roiSelected"; id: number | null }
  | { type: "roiPickToggled"; id: number }
  | { type: "groupingSet"; rois: RoiList; groupOrder: readonly string[] }
  | { type: "experimentChoicesChanged"; change: Partial<ExperimentChoices> }
  | {
      type: "analysisRestored";
      rois: RoiList;
      groupOrder: readonly string[];
      choices: ExperimentChoices;
    }
  | { type: "modeChanged"; mode: WorkspaceMode }
  | { type: "gridConfigChanged"; gridConfig: GridConfig }
  | { type: "guideLinesChanged"; guideLines: GuideLines | null }
  | { type: "gridOriginSet"; x: number; y: number }
  | { type: "gridEndSet"; x: number; y: number }
  | { type: "sensitivityChanged"; value: number }
  | { type: "thresholdMethodChanged"; value: BinarizationMethod }
  | { type: "enhanceFaintChanged"; value: boolean }
  | { type: "marginChanged"; value: number }
  | { type: "defaultRadiusChanged"; value: number }
  | { type: "quantModeChanged"; value: QuantMode }
  | { type: "backgroundMethodChanged"; value: BackgroundMethod }
  | { type: "polarityToggled" }
  | { type: "rollingBallRadiusTyped"; value: number }
  | { type: "rollingBallAutoOn" }
  | { type: "viewZoomChanged"; value: number }
  | { type: "viewContrastChanged"; value: number }
  | { type: "viewBrightnessChanged"; value: number }
  | { type: "viewReset" }
  | { type: "advancedToggled" }
  | { type: "cropModeToggled" }
  | { type: "cropRectChanged"; rect: CropRect | null }
  | { type: "cropCancelled" }
  | { type: "cropAttempted" }
  | { type: "cropFinished" }
  | { type: "preCropForgotten" }
  | { type: "previewRotationChanged"; value: number }
  | { type: "rotationBusyChanged"; busy: boolean }
  | { type: "rotationApplied"; angle: number }
  | ImageInstalled
  | { type: "grayImageMade"; image: PreparedImage; grayImage: AnyGrayImage; polarity: Polarity }
  | { type: "grayImageFailed"; image: PreparedImage }
  | { type: "releasedImagesClosed"; sources: readonly WeakRef<CanvasImageSource>[] }
  | { type: "historyEntryRemoved"; id: string }
  | { type: "templatesChanged"; templates: readonly RoiTemplate[] }
  | { type: "configLoaded"; config: AnalysisConfig }
  | { type: "detectionStarted" }
  | { type: "detectionSucceeded"; rois: RoiList; radius: number | null; polarity: Polarity }
  | { type: "detectionFinished" }
  | { type: "arrayFindStarted" }
  | { type: "arrayFindFinished" }
  | { type: "includeEmptyPositionsChanged"; value: boolean }
  | { type: "arrayFound"; rois: RoiList; lattice: ArrayLattice; radius: number; polarity: Polarity }
  | { type: "latticeShown"; lattice: ArrayLattice; rois: RoiList }
  | { type: "latticePlaced"; lattice: ArrayLattice; rois: RoiList };
