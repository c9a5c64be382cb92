// Automatic detection: the engine converts the current RGBA pixels to gray, detects the polarity
// and the dots; detections in the margin band are dropped and the rest replace the ROI list.
// The gray image made here serves only the detection. A raw scan is detected on its own 16-bit
// values, with the engine's 16-bit polarity and detection, never on its display rendering.
import type { Language } from "../../texts";
import type { EngineLoad } from "../engine/engineLoad";
import type { RgbaData } from "../intake/readRgba";
import type { WorkspaceAction } from "../state/actions";
import type { WorkspaceState } from "../state/workspaceState";
import { detectionFailedMessage, engineNotReadyMessage } from "./detectionMessages";
import { roisFromDetections } from "./detectionResult";

export interface DetectionContext {
  getState(): WorkspaceState;
  dispatch(action: WorkspaceAction): void;
  getEngine(): EngineLoad;
  getLanguage(): Language;
  /** The RGBA bytes of the current image at full size, or null without an image. */
  getRgbaData(): RgbaData | null;
  showMessage(text: string): void;
  /** Resolves once the "Detecting…" state has been drawn. */
  afterPaint(): Promise<void>;
}

/** Makes the Auto Detect action of one workspace; a detection never overlaps another. */
export function createAutoDetect(context: DetectionContext): () => Promise<void> {
  let running = false;
  return async () => {
    if (running) return;
    const load = context.getEngine();
    const engine = load.engine;
    if (!engine) {
      context.showMessage(engineNotReadyMessage(context.getLanguage(), load.status, load.error));
      return;
    }
    const image = context.getState().image.current;
    const rgba = context.getRgbaData();
    if (!rgba) return;
    running = true;
    context.dispatch({ type: "detectionStarted" });
    try {
      await context.afterPaint();
      const { width, height } = rgba;
      let action: WorkspaceAction;
      try {
        // The engine works in its worker; the interface goes on meanwhile.
        const raw = image?.raw?.gray;
        if (raw && (raw.width !== width || raw.height !== height))
          throw new Error("the raw scan's values are not the size of the image shown");
        const gray = raw ?? (await engine.rgbaToGrayscale(rgba.data, width, height));
        const polarity = await engine.detectPolarity(gray, width, height);
        const settings = context.getState().detection;
        const method = settings.enhanceFaint ? "adaptive" : settings.thresholdMethod;
        const dots = await engine.detect(
          gray,
          width,
          height,
          settings.sensitivity,
          polarity,
          method,
        );
        const { rois, radius } = roisFromDetections(dots, width, height, settings.margin);
        action = { type: "detectionSucceeded", rois, radius, polarity };
      } catch (error) {
        console.error("Auto detect failed:", error);
        context.showMessage(detectionFailedMessage(context.getLanguage()));
        return;
      }
      // An image installed while the detection ran is not the one that was measured.
      if (context.getState().image.current !== image) return;
      context.dispatch(action);
    } finally {
      running = false;
      context.dispatch({ type: "detectionFinished" });
    }
  };
}
