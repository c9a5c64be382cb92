// "Download Figure": the figure of the image on screen with its ROIs, named after the image, and the
// strip's lines in the user's language.
import { analysisFileName, type AnalysisTextKey, type SourceEncoding } from "../../analysis";
import { renderFigure } from "../../figure/renderFigure";
import type { WorkspaceState } from "../state/workspaceState";
import { fillTemplate } from "./analysisNotice";
import { QUORVEL_VERSION } from "../../services/quorvelVersion";

export const FIGURE_MEDIA_TYPE = "image/png";

/** "blot.jpg" → "blot-figure.png". */
export function figureFileName(imageName: string): string {
  return analysisFileName(imageName).replace(/\.quorvel$/, "-figure.png");
}

/** "JPEG · 8-bit", "TIFF · 16-bit", "PNG · 8-bit · levels missing". */
export function encodingLabel(
  encoding: SourceEncoding,
  texts: Readonly<Record<AnalysisTextKey, string>>,
): string {
  const { format, bitDepth, levelsMissing } = encoding;
  const depth =
    format === "tiff" && bitDepth === 32
      ? texts.figureFloat
      : fillTemplate(texts.figureBitDepth, { bits: bitDepth });
  const parts = [
    format.toUpperCase(),
    depth,
    ...(levelsMissing ? [texts.figureLevelsMissing] : []),
  ];
  return parts.join(" · ");
}

/**
 * The strip's lines: file, its encoding when known, and date; then background method and
 * version.
 */
export function figureCaption(
  imageName: string,
  date: Date,
  state: Pick<WorkspaceState, "quantification">,
  texts: Readonly<Record<AnalysisTextKey, string>>,
  encoding: SourceEncoding | null = null,
): string[] {
  const { backgroundMethod, rollingBallRadius } = state.quantification;
  const background =
    backgroundMethod === "rolling-ball"
      ? fillTemplate(texts.figureBackgroundRollingBall, { radius: rollingBallRadius })
      : texts.figureBackgroundAnnular;
  return [
    [imageName, ...(encoding ? [encodingLabel(encoding, texts)] : []), isoDate(date)].join(" · "),
    `${background} · ${fillTemplate(texts.figureVersion, { version: QUORVEL_VERSION })}`,
  ];
}

const isoDate = (date: Date) => date.toISOString().slice(0, 10);

/** The figure's bytes and name; throws when there is no image or it cannot be drawn. */
export async function figureFileOf(
  state: WorkspaceState,
  imageName: string,
  texts: Readonly<Record<AnalysisTextKey, string>>,
  encoding: SourceEncoding | null = null,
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
    caption: figureCaption(imageName, date, state, texts, encoding),
  });
  return { bytes, fileName: figureFileName(imageName) };
}
