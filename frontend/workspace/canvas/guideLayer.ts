// The guide layer: the four guide lines with their two crossings, then the grid markers (origin,
// end, the rectangle between them, a small cross at every other grid point, row letters and
// column numbers). It stays upright while the image layer is turned for a rotation preview.
import type { GridConfig, GuideLines } from "../model/grid";
import { CANVAS_COLOURS as C, canvasFont } from "../../figure/canvasColours";
import {
  gridPoints,
  gridSteps,
  hasBothPoints,
  rowLetter,
  type CompleteGrid,
} from "../tools/gridGeneration";
import type { GuideName } from "./hitTest";

export interface GuideLayerScene {
  scale: number;
  width: number;
  height: number;
  gridConfig: GridConfig;
  guideLines: GuideLines | null;
  draggedGuide: GuideName | undefined;
}

export function drawGuideLayer(ctx: CanvasRenderingContext2D, scene: GuideLayerScene): void {
  ctx.clearRect(0, 0, scene.width, scene.height);
  if (scene.guideLines) drawGuides(ctx, scene.guideLines, scene);
  drawGridMarkers(ctx, scene);
}

const GUIDE_COLOURS: Record<GuideName, string> = {
  h1: C.guide1,
  h2: C.guide2,
  v1: C.guide1,
  v2: C.guide2,
};

function drawGuides(
  ctx: CanvasRenderingContext2D,
  guides: GuideLines,
  scene: GuideLayerScene,
): void {
  const { scale: s, width: W, height: H } = scene;
  for (const guide of ["h1", "h2", "v1", "v2"] as const) {
    const dragged = guide === scene.draggedGuide;
    const at = guides[guide] * s;
    ctx.save();
    ctx.setLineDash([6, 4]);
    ctx.strokeStyle = GUIDE_COLOURS[guide];
    ctx.lineWidth = dragged ? 2.5 : 1.5;
    ctx.globalAlpha = dragged ? 1 : 0.7;
    ctx.beginPath();
    if (guide[0] === "h") {
      ctx.moveTo(0, at);
      ctx.lineTo(W, at);
    } else {
      ctx.moveTo(at, 0);
      ctx.lineTo(at, H);
    }
    ctx.stroke();
    ctx.restore();
  }
  drawCrossing(ctx, guides.v1 * s, guides.h1 * s, C.guide1);
  drawCrossing(ctx, guides.v2 * s, guides.h2 * s, C.guide2);
}

function drawCrossing(ctx: CanvasRenderingContext2D, x: number, y: number, colour: string): void {
  ctx.save();
  ctx.globalAlpha = 0.9;
  strokeCross(ctx, x, y, 10, 2, colour);
  ctx.globalAlpha = 0.3;
  fillDot(ctx, x, y, 5, colour);
  ctx.restore();
}

function strokeCross(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  arm: number,
  width: number,
  colour: string,
) {
  ctx.strokeStyle = colour;
  ctx.lineWidth = width;
  ctx.beginPath();
  ctx.moveTo(x - arm, y);
  ctx.lineTo(x + arm, y);
  ctx.moveTo(x, y - arm);
  ctx.lineTo(x, y + arm);
  ctx.stroke();
}

function fillDot(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  radius: number,
  colour: string,
) {
  ctx.fillStyle = colour;
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, 2 * Math.PI);
  ctx.fill();
}

function drawGridPointMarker(ctx: CanvasRenderingContext2D, x: number, y: number, colour: string) {
  ctx.save();
  strokeCross(ctx, x, y, 8, 2, colour);
  ctx.globalAlpha = 0.5;
  fillDot(ctx, x, y, 4, colour);
  ctx.restore();
}

function drawGridMarkers(ctx: CanvasRenderingContext2D, scene: GuideLayerScene): void {
  const grid = scene.gridConfig;
  const s = scene.scale;
  if (grid.originX === undefined || grid.originY === undefined) return;
  const ox = grid.originX * s;
  const oy = grid.originY * s;
  drawGridPointMarker(ctx, ox, oy, C.error);
  if (!hasBothPoints(grid)) return;
  drawGridPointMarker(ctx, grid.endX * s, grid.endY * s, C.blue);

  ctx.save();
  ctx.strokeStyle = C.warning;
  ctx.globalAlpha = 0.4;
  ctx.lineWidth = 1;
  ctx.setLineDash([4, 4]);
  ctx.strokeRect(ox, oy, (grid.endX - grid.originX) * s, (grid.endY - grid.originY) * s);
  ctx.restore();

  ctx.save();
  ctx.globalAlpha = 0.7;
  for (const point of gridPoints(grid)) {
    const first = point.row === 0 && point.col === 0;
    const last = point.row === grid.rows - 1 && point.col === grid.cols - 1;
    if (!first && !last) strokeCross(ctx, point.x * s, point.y * s, 5, 1.5, C.warning);
  }
  ctx.restore();
  drawGridNames(ctx, grid, s, ox, oy);
}

function drawGridNames(
  ctx: CanvasRenderingContext2D,
  grid: CompleteGrid,
  s: number,
  ox: number,
  oy: number,
) {
  const { sx, sy } = gridSteps(grid);
  ctx.save();
  ctx.globalAlpha = 0.8;
  ctx.fillStyle = C.warning;
  ctx.font = canvasFont(Math.max(8, 9 * s));
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  for (let row = 0; row < grid.rows; row++)
    ctx.fillText(rowLetter(row), ox - 14, (grid.originY + row * sy) * s + 3);
  for (let col = 0; col < grid.cols; col++)
    ctx.fillText(String(col + 1), (grid.originX + col * sx) * s - 3, oy - 8);
  ctx.restore();
}
