// The workspace's state and actions for its components: the reducer, the start-up loads
// (configuration, templates), the image actions, Auto Detect and the result rows. The engine
// comes from the surrounding ./engine/EngineProvider.
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  useSyncExternalStore,
  type RefObject,
} from "react";
import type { RoiResult } from "../engine-facade/types";
import { useLanguage, workspaceTexts } from "../texts";
import { loadAnalysisConfig } from "./analysisConfig";
import { createFindArray } from "./array/findArrayFlow";
import type { ImageCanvasHandle } from "./canvas/ImageCanvas";
import { createAutoDetect } from "./detection/autoDetect";
import { showMessageBox } from "./detection/detectionMessages";
import { useEngine } from "./engine/EngineProvider";
import { createBrowserPipeline, createImageFlows, type ImageFlows } from "./intake/imageFlows";
import { refusalMessage } from "./intake/refusalMessage";
import { createQuantifier, type Measured } from "./quantification";
import type { WorkspaceAction } from "./state/actions";
import { closeReleased } from "./state/releasedImages";
import {
  createWorkspaceState,
  quantSettings,
  workspaceReducer,
  type WorkspaceState,
} from "./state/workspaceState";
import { loadStoredTemplates, persistentStorage } from "./tools/templateStorage";

export interface WorkspaceModel extends ImageFlows {
  state: WorkspaceState;
  dispatch(action: WorkspaceAction): void;
  /**
   * One row per ROI, typed from it; empty when nothing can be measured. While `measuring`, the
   * rows of the inputs before the last change.
   */
  rows: readonly RoiResult[];
  /** The current inputs are being measured. */
  measuring: boolean;
  /** A rolling-ball background surface is being made for them (a new image, radius or polarity). */
  makingSurface: boolean;
  /** An image is being prepared for installing (opened, reopened, turned or cropped). */
  preparingImage: boolean;
  runAutoDetect(): Promise<void>;
  runFindArray(): Promise<void>;
}

export function useWorkspace(canvasRef: RefObject<ImageCanvasHandle | null>): WorkspaceModel {
  const [state, dispatch] = useReducer(workspaceReducer, undefined, () => createWorkspaceState());
  const engineLoad = useEngine();
  const language = useLanguage();
  const latest = useRef({ state, language, engineLoad });
  useLayoutEffect(() => {
    latest.current = { state, language, engineLoad };
  });

  useEffect(() => {
    let shown = true;
    void loadAnalysisConfig().then((config) => {
      if (shown) dispatch({ type: "configLoaded", config });
    });
    const stored = loadStoredTemplates(persistentStorage());
    dispatch({ type: "templatesChanged", templates: stored.templates });
    if (stored.keptAside) {
      const texts = workspaceTexts[latest.current.language];
      showMessageBox(
        stored.keptAside === "all" ? texts.templatesUnreadable : texts.templatesPartlyUnreadable,
      );
    }
    return () => {
      shown = false;
    };
  }, []);

  // Released bitmaps are closed once the state without them is committed: by then the canvas
  // shows the image that replaced them. Closing twice (strict mode runs effects twice) is harmless.
  const { released } = state.image;
  useEffect(() => {
    if (released.length === 0) return;
    closeReleased(released);
    dispatch({ type: "releasedImagesClosed", sources: released });
  }, [released]);

  const [imagesInPreparation, setImagesInPreparation] = useState(0);
  const actions = useMemo(() => {
    const getState = () => latest.current.state;
    const flows = preparationCounted(
      createImageFlows(
        getState,
        dispatch,
        createBrowserPipeline(() => latest.current.engineLoad.engine),
        (refusal) => showMessageBox(refusalMessage(refusal, latest.current.language)),
      ),
      (change) => setImagesInPreparation((count) => count + change),
    );
    const runAutoDetect = createAutoDetect({
      getState,
      dispatch,
      getEngine: () => latest.current.engineLoad,
      getLanguage: () => latest.current.language,
      // The canvas is mounted whenever an image is; without one there is nothing to detect.
      getRgbaData: () => canvasRef.current?.getRgbaData() ?? null,
      showMessage: showMessageBox,
      afterPaint,
    });
    const runFindArray = createFindArray({
      getState,
      dispatch,
      getEngine: () => latest.current.engineLoad,
      getLanguage: () => latest.current.language,
      showMessage: showMessageBox,
      afterPaint,
    });
    return { ...flows, runAutoDetect, runFindArray };
  }, [canvasRef]);

  // Measured in the engine worker on every change of the inputs; the quantifier drops every
  // answer that is not for the newest inputs.
  const [quantifier] = useState(() =>
    createQuantifier(() =>
      showMessageBox(workspaceTexts[latest.current.language].quantificationFailed),
    ),
  );
  useEffect(() => () => quantifier.dispose(), [quantifier]);
  const measured: Measured = useSyncExternalStore(quantifier.subscribe, quantifier.current);
  const { quantMode, backgroundMethod, rollingBallRadius, saturationWarnPercent } =
    quantSettings(state);
  const { engine } = engineLoad;
  const { gray, polarity } = state.image;
  const rois = state.rois.list.current;
  // Before the screen is drawn, so that the change is marked as being measured at once.
  useLayoutEffect(() => {
    const settings = { quantMode, backgroundMethod, rollingBallRadius, saturationWarnPercent };
    quantifier.request({ engine, gray, rois, polarity, settings });
  }, [
    quantifier,
    engine,
    gray,
    rois,
    polarity,
    quantMode,
    backgroundMethod,
    rollingBallRadius,
    saturationWarnPercent,
  ]);

  return {
    state,
    dispatch,
    rows: measured.rows,
    // An image whose gray image is still being made has its ROIs measured as soon as it is.
    measuring: measured.pending || (state.image.grayPending && rois.length > 0),
    makingSurface: measured.makingSurface,
    preparingImage: imagesInPreparation > 0,
    ...actions,
  };
}

/** The image actions, each counted (+1, then −1 when it ends) while it prepares an image. */
function preparationCounted(flows: ImageFlows, count: (change: 1 | -1) => void): ImageFlows {
  const counted =
    <Args extends unknown[]>(action: (...args: Args) => Promise<void>) =>
    async (...args: Args) => {
      count(1);
      try {
        await action(...args);
      } finally {
        count(-1);
      }
    };
  return {
    openFile: counted(flows.openFile),
    reopenHistoryEntry: counted(flows.reopenHistoryEntry),
    applyRotation: counted(flows.applyRotation),
    confirmCrop: counted(flows.confirmCrop),
    resetCrop: counted(flows.resetCrop),
  };
}

/**
 * Resolves after the next frame has been drawn, so that "Detecting…" is seen before the engine
 * holds the thread. A hidden window draws no frames; the timer then lets the detection go on.
 */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });
}
