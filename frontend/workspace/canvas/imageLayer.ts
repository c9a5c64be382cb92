// The image layer: the image, the margin band, the ROIs in list order (later ones on top), the
// frame of a found array and the crop overlay, all in display pixels.
import type { Roi } from "../../engine-facade/types";
import type { ArrayLattice } from "../array/arrayLattice";
import type { CropRect } from "../model/image";
import { CANVAS_COLOURS as C, canvasFont } from "../../figure/canvasColours";
import { roiLabelText } from "../../figure/roiLabel";
import { drawLatticeFrame } from "./latticeFrame";

export interface ImageLayerScene {
  image: CanvasImageSource;
  imageWidth: number;
  imageHeight: number;
  scale: number;
  width: number;
  height: number;
  rois: readonly Roi[];
  selectedRoiId: number | null;
  /** ROIs picked for a group (Shift+click); drawn in the selection's colour, without handles. */
  pickedRoiIds?: readonly number[];
  margin: number;
  cropRect: CropRect | null;
  /** The found array the ROIs were placed on, if they were. */
  lattice?: ArrayLattice | null;
}

export function drawImageLayer(ctx: CanvasRenderingContext2D, scene: ImageLayerScene): void {
  ctx.clearRect(0, 0, scene.width, scene.height);
  ctx.drawImage(scene.image, 0, 0, scene.width, scene.height);
  if (scene.margin > 0) drawMarginBand(ctx, scene);
  const picked = new Set(scene.pickedRoiIds);
  for (const roi of scene.rois)
    drawRoi(ctx, roi, roi.id === scene.selectedRoiId, scene.scale, picked.has(roi.id));
  if (scene.lattice) drawLatticeFrame(ctx, scene.lattice, scene.scale);
  if (scene.cropRect) drawCropOverlay(ctx, scene.cropRect, scene);
}

function drawMarginBand(ctx: CanvasRenderingContext2D, scene: ImageLayerScene): void {
  const { width: W, height: H, scale: s } = scene;
  const bx = scene.imageWidth * scene.margin * s;
  const by = scene.imageHeight * scene.margin * s;
  ctx.fillStyle = C.marginShade;
  ctx.fillRect(0, 0, W, by);
  ctx.fillRect(0, H - by, W, by);
  ctx.fillRect(0, by, bx, H - 2 * by);
  ctx.fillRect(W - bx, by, bx, H - 2 * by);
  ctx.save();
  ctx.setLineDash([6, 4]);
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = C.dimAccent;
  ctx.strokeRect(bx, by, W - 2 * bx, H - 2 * by);
  ctx.restore();
}

const HANDLE_SIZE = 4;

function drawRoi(
  ctx: CanvasRenderingContext2D,
  roi: Roi,
  selected: boolean,
  s: number,
  picked = false,
): void {
  const x = roi.cx * s;
  const y = roi.cy * s;
  const r = roi.radius * s;
  const highlighted = selected || picked;
  const colour = highlighted ? C.selected : roi.type === "standard" ? C.standard : C.sample;
  ctx.save();
  ctx.strokeStyle = colour;
  ctx.lineWidth = highlighted ? 3 : 2;
  ctx.setLineDash(roi.type === "standard" ? [6, 3] : []);
  ctx.beginPath();
  ctx.arc(x, y, Math.max(0, r), 0, 2 * Math.PI);
  ctx.stroke();
  ctx.setLineDash([]);

  ctx.fillStyle = colour;
  ctx.font = canvasFont(Math.max(10, 12 * s));
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillText(roiLabelText(roi), x - r, y - r - 4);

  if (selected) {
    // Markers only: the handles have no pointer behaviour of their own.
    ctx.strokeStyle = C.white;
    ctx.lineWidth = 1;
    for (const [hx, hy] of [
      [x + r, y],
      [x - r, y],
      [x, y - r],
      [x, y + r],
    ] as const) {
      ctx.fillRect(hx - HANDLE_SIZE / 2, hy - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE);
      ctx.strokeRect(hx - HANDLE_SIZE / 2, hy - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE);
    }
    ctx.fillStyle = C.warning;
    ctx.font = canvasFont(Math.max(9, 10 * s));
    ctx.fillText(`r=${Math.round(roi.radius)}`, x + r + 6, y + 4);
  }
  ctx.restore();
}

const CROP_MARKER_SIZE = 6;

function drawCropOverlay(
  ctx: CanvasRenderingContext2D,
  rect: CropRect,
  scene: ImageLayerScene,
): void {
  const { width: W, height: H, scale: s } = scene;
  const x = rect.x * s;
  const y = rect.y * s;
  const w = rect.w * s;
  const h = rect.h * s;
  // The shade is cut to the layer so that a rectangle reaching past an edge darkens nothing inside it.
  const left = clamp(x, 0, W);
  const right = clamp(x + w, 0, W);
  const top = clamp(y, 0, H);
  const bottom = clamp(y + h, 0, H);
  ctx.save();
  ctx.fillStyle = C.cropShade;
  ctx.fillRect(0, 0, W, top);
  ctx.fillRect(0, bottom, W, H - bottom);
  ctx.fillRect(0, top, left, bottom - top);
  ctx.fillRect(right, top, W - right, bottom - top);

  ctx.strokeStyle = C.cropOutline;
  ctx.lineWidth = 2;
  ctx.setLineDash([6, 3]);
  ctx.strokeRect(x, y, w, h);
  ctx.setLineDash([]);

  ctx.fillStyle = C.cropOutline;
  // Corners and edge midpoints: every combination of the three columns and rows but the centre.
  for (let i = 0; i < 3; i++) {
    for (let j = 0; j < 3; j++) {
      if (i === 1 && j === 1) continue;
      const mx = x + (w * i) / 2;
      const my = y + (h * j) / 2;
      ctx.fillRect(
        mx - CROP_MARKER_SIZE / 2,
        my - CROP_MARKER_SIZE / 2,
        CROP_MARKER_SIZE,
        CROP_MARKER_SIZE,
      );
    }
  }

  ctx.fillStyle = C.cropText;
  ctx.font = canvasFont(Math.max(10, 11 * s));
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillText(`${Math.round(rect.w)}×${Math.round(rect.h)}`, x + 4, y - 6 > 12 ? y - 6 : y + 14);
  ctx.restore();
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
