// The workspace's state and actions for its components: the reducer, the start-up loads (engine,
// configuration, templates), the image actions, Auto Detect and the result rows.
import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, type RefObject } from "react";
import { loadEngine } from "../engine-facade/loadEngine";
import type { RoiResult } from "../engine-facade/types";
import { useLanguage } from "../texts";
import { loadAnalysisConfig } from "./analysisConfig";
import { createAutoDetect } from "./autoDetect";
import type { ImageCanvasHandle } from "./canvas/ImageCanvas";
import { showMessageBox } from "./detectionMessages";
import { createImageFlows, type ImageFlows } from "./imageFlows";
import { quantifyRows } from "./quantification";
import { persistentStorage, readStoredTemplates } from "./tools/templateStorage";
import {
  createWorkspaceState, quantSettings, workspaceReducer, type WorkspaceAction, type WorkspaceState,
} from "./workspaceState";

export interface WorkspaceModel extends ImageFlows {
  state: WorkspaceState;
  dispatch(action: WorkspaceAction): void;
  /** One row per ROI of the current list, typed from it; empty when nothing can be measured. */
  rows: RoiResult[];
  runAutoDetect(): Promise<void>;
}

export function useWorkspace(canvasRef: RefObject<ImageCanvasHandle | null>): WorkspaceModel {
  const [state, dispatch] = useReducer(workspaceReducer, undefined, () => createWorkspaceState());
  const language = useLanguage();
  const latest = useRef({ state, language });
  useLayoutEffect(() => {
    latest.current = { state, language };
  });

  useEffect(() => {
    let shown = true;
    dispatch({ type: "engineLoadStarted" });
    void loadEngine().then((result) => {
      if (!shown) return;
      dispatch(result.ok ? { type: "engineLoaded", engine: result.engine } : { type: "engineLoadFailed", reason: result.reason });
    });
    void loadAnalysisConfig().then((config) => {
      if (shown) dispatch({ type: "configLoaded", config });
    });
    dispatch({ type: "templatesChanged", templates: readStoredTemplates(persistentStorage()) });
    return () => {
      shown = false;
    };
  }, []);

  const actions = useMemo(() => {
    const getState = () => latest.current.state;
    const flows = createImageFlows(getState, dispatch);
    const runAutoDetect = createAutoDetect({
      getState,
      dispatch,
      getLanguage: () => latest.current.language,
      // The canvas is mounted whenever an image is; without one there is nothing to detect.
      getRgbaData: () => canvasRef.current?.getRgbaData() ?? null,
      showMessage: showMessageBox,
      afterPaint,
    });
    return { ...flows, runAutoDetect };
  }, [canvasRef]);

  // Measured while rendering, so the rows shown always belong to the current inputs.
  const settings = quantSettings(state);
  const rows = useMemo(
    () => quantifyRows(state.engine, state.grayImage, state.rois.current, state.polarity, settings),
    // The settings record is rebuilt on every render; its four fields are the inputs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [state.engine, state.grayImage, state.rois.current, state.polarity, settings.quantMode,
      settings.backgroundMethod, settings.rollingBallRadius, settings.saturationWarnPercent],
  );

  return { state, dispatch, rows, ...actions };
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

