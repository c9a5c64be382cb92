// Find Array: the engine finds the printed array in the workspace's gray image (the one every
// quantification measures, so the ROIs are placed on the very pixels they measure) and decides
// the polarity from the dots themselves; the ROIs placed on the array replace the list as one
// undoable step, and the grid panel's rows and columns take the array's. Without an array, or
// when the engine fails, a message says so and the list, its undo and everything else stay as
// they were.
import { grayPixels } from "../../engine-facade/facade";
import { workspaceTexts, type Language } from "../../texts";
import { engineNotReadyMessage } from "../detection/detectionMessages";
import type { EngineLoad } from "../engine/engineLoad";
import type { WorkspaceAction } from "../state/actions";
import type { WorkspaceState } from "../state/workspaceState";
import { MAX_GRID_COLS, MAX_GRID_ROWS } from "../tools/gridFields";
import { placeOnFoundArray, type ArrayPlacement } from "./arrayPlacement";

export interface FindArrayContext {
  getState(): WorkspaceState;
  dispatch(action: WorkspaceAction): void;
  getEngine(): EngineLoad;
  getLanguage(): Language;
  showMessage(text: string): void;
  /** Resolves once the "Finding…" state has been drawn. */
  afterPaint(): Promise<void>;
}

/** Makes the Find Array action of one workspace; a search never overlaps another. */
export function createFindArray(context: FindArrayContext): () => Promise<void> {
  let running = false;
  return async () => {
    if (running) return;
    const load = context.getEngine();
    const engine = load.engine;
    if (!engine) {
      context.showMessage(engineNotReadyMessage(context.getLanguage(), load.status, load.error));
      return;
    }
    const gray = context.getState().image.gray;
    if (!gray) return;
    running = true;
    context.dispatch({ type: "arrayFindStarted" });
    try {
      await context.afterPaint();
      const texts = () => workspaceTexts[context.getLanguage()];
      let placement: ArrayPlacement | undefined;
      try {
        // The engine works in its worker; the interface goes on meanwhile.
        const found = await engine.findArray(grayPixels(gray), gray.width, gray.height);
        placement = placeOnFoundArray(found, context.getState().foundArray.includeEmpty);
      } catch (error) {
        console.error("Find Array failed:", error);
        context.showMessage(texts().findArrayFailed);
        return;
      }
      // An image installed during the search is not the one that was searched.
      if (context.getState().image.gray !== gray) return;
      if (!placement) {
        context.showMessage(texts().findArrayNone);
        return;
      }
      const { rois, lattice, radius, polarity } = placement;
      context.dispatch({ type: "arrayFound", rois, lattice, radius, polarity });
      // The grid panel shows the found array above its own rows and columns: they follow it,
      // so that a grid generated next has the array's shape (its points stay as they were).
      const grid = context.getState().grid.config;
      context.dispatch({
        type: "gridConfigChanged",
        gridConfig: {
          ...grid,
          rows: Math.min(lattice.rows, MAX_GRID_ROWS),
          cols: Math.min(lattice.columns, MAX_GRID_COLS),
        },
      });
    } finally {
      running = false;
      context.dispatch({ type: "arrayFindFinished" });
    }
  };
}
