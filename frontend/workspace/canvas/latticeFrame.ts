// The frame of a found array on the image layer: its outline, dashed, and a square handle at
// each corner. Both are drawn on the image, so they turn with the picture while a rotation is
// previewed, as the ROIs do; a press takes hold of them at the same turned position.
import { FRAME_CORNERS, type ArrayLattice } from "../array/arrayLattice";
import { CANVAS_COLOURS as C } from "../../figure/canvasColours";

const HANDLE_SIZE = 8;

export function drawLatticeFrame(
  ctx: CanvasRenderingContext2D,
  lattice: ArrayLattice,
  s: number,
): void {
  const corners = FRAME_CORNERS.map((corner) => ({
    x: lattice.frame[corner].x * s,
    y: lattice.frame[corner].y * s,
  }));
  ctx.save();
  ctx.strokeStyle = C.warning;
  ctx.globalAlpha = 0.8;
  ctx.lineWidth = 1.5;
  ctx.setLineDash([6, 4]);
  ctx.beginPath();
  ctx.moveTo(corners[3]!.x, corners[3]!.y);
  for (const { x, y } of corners) ctx.lineTo(x, y);
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.globalAlpha = 1;
  ctx.fillStyle = C.warning;
  ctx.strokeStyle = C.white;
  ctx.lineWidth = 1;
  for (const { x, y } of corners) {
    ctx.fillRect(x - HANDLE_SIZE / 2, y - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE);
    ctx.strokeRect(x - HANDLE_SIZE / 2, y - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE);
  }
  ctx.restore();
}
