// Off-screen 2-D drawing surfaces and the PNG round trip that turns a drawn surface back into
// an ordinary decoded image.
import type { PreparedImage } from "../model/image";
import { decodeBitmap } from "./decodeImage";

export interface DrawingSurface {
  canvas: HTMLCanvasElement;
  context: CanvasRenderingContext2D;
}

/** A surface of the given size, or null when the platform gives no 2-D context for it. */
export function createSurface(
  width: number,
  height: number,
  options?: CanvasRenderingContext2DSettings,
): DrawingSurface | null {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", options);
  // A surface too large for the platform keeps a smaller size or no context at all.
  if (!context || canvas.width !== width || canvas.height !== height) return null;
  return { canvas, context };
}

export function encodeSurface(
  canvas: HTMLCanvasElement,
  type: string,
  quality?: number,
): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error("encoding failed"))),
      type,
      quality,
    );
  });
}

/** Encodes the surface losslessly as PNG and decodes it again, as image files are decoded. */
export async function pngRoundTrip(canvas: HTMLCanvasElement): Promise<PreparedImage> {
  const blob = await encodeSurface(canvas, "image/png");
  const bitmap = await decodeBitmap(blob);
  return { source: bitmap, width: bitmap.width, height: bitmap.height, file: blob };
}
