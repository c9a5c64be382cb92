// The canvas works in two coordinate spaces that must never be mixed up: image pixels (where
// ROIs, guides and the crop rectangle live) and display pixels relative to the layer's top-left
// corner (where the pointer and the drawing live). The brands make the compiler keep them apart.
import { degreeSinCos } from "../intake/angles";

declare const imageSpace: unique symbol;
declare const screenSpace: unique symbol;

export type ImagePoint = { readonly x: number; readonly y: number; readonly [imageSpace]: true };
export type ScreenPoint = { readonly x: number; readonly y: number; readonly [screenSpace]: true };

export const imagePoint = (x: number, y: number) => ({ x, y }) as ImagePoint;
export const screenPoint = (x: number, y: number) => ({ x, y }) as ScreenPoint;

/** What the mapping between the two spaces depends on. */
export interface CanvasView {
  /** Display pixels per image pixel. */
  scale: number;
  displayWidth: number;
  displayHeight: number;
  /** Clockwise turn of the image layer while a rotation is previewed, in degrees. */
  previewTurn: number;
}

export function screenToImage(point: ScreenPoint, scale: number): ImagePoint {
  return imagePoint(point.x / scale, point.y / scale);
}

export function imageToScreen(point: ImagePoint, scale: number): ScreenPoint {
  return screenPoint(point.x * scale, point.y * scale);
}

/**
 * The image point under the pointer while the image layer is shown turned about its centre:
 * the display turn is undone, so pointing at a dot of the turned picture yields that dot's
 * position in the image. Guides stay upright and therefore use the straight position.
 */
export function undoPreviewTurn(straight: ImagePoint, view: CanvasView): ImagePoint {
  const { sin, cos } = degreeSinCos(view.previewTurn);
  if (view.scale === 0 || (sin === 0 && cos === 1)) return straight;
  const cx = view.displayWidth / (2 * view.scale);
  const cy = view.displayHeight / (2 * view.scale);
  const dx = straight.x - cx;
  const dy = straight.y - cy;
  return imagePoint(dx * cos + dy * sin + cx, -dx * sin + dy * cos + cy);
}

/** Both readings of one pointer position: guides use the straight one, everything else the turned one. */
export interface PointerPosition {
  straight: ImagePoint;
  turned: ImagePoint;
}

export function pointerPosition(point: ScreenPoint, view: CanvasView): PointerPosition {
  const straight = screenToImage(point, view.scale);
  return { straight, turned: undoPreviewTurn(straight, view) };
}
