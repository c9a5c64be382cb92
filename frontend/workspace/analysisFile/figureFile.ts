// "Download Figure": the figure of the image on screen with its ROIs, named after the image, and the
// strip's lines in the user's language.
import { analysisFileName, type AnalysisTextKey } from "../../analysis";
import { renderFigure } from "../../figure/renderFigure";
import type { WorkspaceState } from "../state/workspaceState";
import { fillTemplate } from "./analysisNotice";
import { QUORVEL_VERSION } from "../../services/quorvelVersion";

export const FIGURE_MEDIA_TYPE = "image/png";

/** "blot.jpg" → "blot-figure.png". */
export function figureFileName(imageName: string): string {
  return analysisFileName(imageName).replace(/\.quorvel$/, "-figure.png");
}

/** The strip's lines: file and date, then background method and version. */
export function figureCaption(
  imageName: string,
  date: Date,
  state: Pick<WorkspaceState, "quantification">,
  texts: Readonly<Record<AnalysisTextKey, string>>,
): string[] {
  const { backgroundMethod, rollingBallRadius } = state.quantification;
  const background =
    backgroundMethod === "rolling-ball"
      ? fillTemplate(texts.figureBackgroundRollingBall, { radius: rollingBallRadius })
      : texts.figureBackgroundAnnular;
  return [
    `${imageName} · ${date.toISOString().slice(0, 10)}`,
    `${background} · ${fillTemplate(texts.figureVersion, { version: QUORVEL_VERSION })}`,
  ];
}

/** The figure's bytes and name; throws when there is no image or it cannot be drawn. */
export async function figureFileOf(
  state: WorkspaceState,
  imageName: string,
  texts: Readonly<Record<AnalysisTextKey, string>>,
  date = new Date(),
): Promise<{ bytes: Uint8Array<ArrayBuffer>; fileName: string }> {
  const image = state.image.current;
  if (!image) throw new Error("no image");
  const bytes = await renderFigure({
    image: image.source,
    width: image.width,
    height: image.height,
    rois: state.rois.list.current,
    groups: state.rois.groupOrder,
    caption: figureCaption(imageName, date, state, texts),
  });
  return { bytes, fileName: figureFileName(imageName) };
}
