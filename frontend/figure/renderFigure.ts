// The figure of an analysis for lab notebooks and supplementary material: the prepared image at its
// full resolution with the ROIs and their labels drawn as the canvas draws them (no zoom, contrast
// or brightness), each group in its own colour, and a strip below it naming the file, the date,
// the background method and the application version, with the groups' legend. A function of its inputs alone, so that any view (the window, the batch
// panel) can make the same figure.
import type { Roi } from "../engine-facade/types";
import { CANVAS_COLOURS, canvasFont } from "./canvasColours";
import { roiLabelText } from "./roiLabel";

export interface FigureInput {
  /** The prepared image, drawn pixel for pixel. */
  readonly image: CanvasImageSource;
  readonly width: number;
  readonly height: number;
  readonly rois: readonly Roi[];
  /** The group names in display order; each group's ROIs and legend entry take its colour. */
  readonly groups: readonly string[];
  /** The strip's lines, composed by the caller in the user's language. */
  readonly caption: readonly string[];
}

/**
 * The groups' colours, in the order of the groups (then again from the first): a palette told apart
 * by most colour-blind readers, clear on light and dark blots alike.
 */
export const GROUP_COLOURS = [
  "#0072b2",
  "#e69f00",
  "#009e73",
  "#cc79a7",
  "#d55e00",
  "#56b4e9",
  "#f0e442",
] as const;

/** An ROI's colour: its group's, or the canvas's colour of its type when it has no group. */
export function figureRoiColour(roi: Roi, groups: readonly string[]): string {
  const index = roi.group === undefined ? -1 : groups.indexOf(roi.group);
  if (index >= 0) return GROUP_COLOURS[index % GROUP_COLOURS.length]!;
  return roi.type === "standard" ? CANVAS_COLOURS.standard : CANVAS_COLOURS.sample;
}

/** Labels are outlined in dark so they stay readable on light and dark images. */
const LABEL_HALO = "rgba(0, 0, 0, 0.7)";

/** The strip's colours: the canvas's text on a dark band, readable on any image. */
const STRIP_BACKGROUND = "#111a2a";
const STRIP_TEXT = CANVAS_COLOURS.white;

/**
 * Strokes and text grow with the image so that they stay readable when the figure is printed at a
 * column's width: the canvas's sizes for images up to 800 px on the shorter side.
 */
export function figureScale(width: number, height: number): number {
  return Math.max(1, Math.min(width, height) / 800);
}

/** The figure's size: the image, and below it one strip line per caption line. */
export function figureSize(input: Pick<FigureInput, "width" | "height" | "caption" | "groups">) {
  const k = figureScale(input.width, input.height);
  const lineHeight = Math.round(18 * k);
  const lines = input.caption.length + (input.groups.length > 0 ? 1 : 0);
  const stripHeight = Math.round(8 * k) * 2 + lineHeight * lines;
  return { width: input.width, height: input.height + stripHeight, lineHeight };
}

/** The figure as PNG bytes. */
export async function renderFigure(input: FigureInput): Promise<Uint8Array<ArrayBuffer>> {
  const { width, height, lineHeight } = figureSize(input);
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2-D context for the figure");
  const k = figureScale(input.width, input.height);

  context.drawImage(input.image, 0, 0, input.width, input.height);
  for (const roi of input.rois) drawRoi(context, roi, figureRoiColour(roi, input.groups), k);

  context.fillStyle = STRIP_BACKGROUND;
  context.fillRect(0, input.height, width, height - input.height);
  context.fillStyle = STRIP_TEXT;
  context.textBaseline = "middle";
  context.textAlign = "left";
  const margin = Math.round(8 * k);
  input.caption.forEach((line, index) => {
    context.font = fittingFont(context, line, width - 2 * margin, 12 * k);
    context.fillText(line, margin, input.height + margin + lineHeight * (index + 0.5));
  });
  if (input.groups.length > 0) {
    const y = input.height + margin + lineHeight * (input.caption.length + 0.5);
    drawLegend(context, input.groups, margin, y, k);
  }

  const blob = await canvas.convertToBlob({ type: "image/png" });
  return new Uint8Array(await blob.arrayBuffer());
}

/** An ROI as the canvas draws an unselected one (dashed for a standard, label above), in `colour`. */
function drawRoi(
  context: OffscreenCanvasRenderingContext2D,
  roi: Roi,
  colour: string,
  k: number,
): void {
  context.save();
  context.strokeStyle = colour;
  context.lineWidth = 2 * k;
  context.setLineDash(roi.type === "standard" ? [6 * k, 3 * k] : []);
  context.beginPath();
  context.arc(roi.cx, roi.cy, Math.max(0, roi.radius), 0, 2 * Math.PI);
  context.stroke();
  context.fillStyle = colour;
  context.font = canvasFont(12 * k);
  context.textAlign = "left";
  context.textBaseline = "alphabetic";
  const x = roi.cx - roi.radius;
  const y = roi.cy - roi.radius - 4 * k;
  context.strokeStyle = LABEL_HALO;
  context.lineWidth = 3 * k;
  context.lineJoin = "round";
  context.strokeText(roiLabelText(roi), x, y);
  context.fillText(roiLabelText(roi), x, y);
  context.restore();
}

/** One line of square swatches, each followed by its group's name. */
function drawLegend(
  context: OffscreenCanvasRenderingContext2D,
  groups: readonly string[],
  x: number,
  y: number,
  k: number,
): void {
  const swatch = 10 * k;
  context.font = canvasFont(12 * k);
  let at = x;
  groups.forEach((name, index) => {
    context.fillStyle = GROUP_COLOURS[index % GROUP_COLOURS.length]!;
    context.fillRect(at, y - swatch / 2, swatch, swatch);
    at += swatch + 4 * k;
    context.fillStyle = STRIP_TEXT;
    context.fillText(name, at, y);
    at += context.measureText(name).width + 14 * k;
  });
}

/** The canvas's font at `size`, made smaller until the line fits the width. */
function fittingFont(
  context: OffscreenCanvasRenderingContext2D,
  line: string,
  width: number,
  size: number,
): string {
  context.font = canvasFont(size);
  const measured = context.measureText(line).width;
  return measured <= width ? context.font : canvasFont(Math.max(6, (size * width) / measured));
}
