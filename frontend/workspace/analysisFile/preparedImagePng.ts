// The prepared image as lossless PNG bytes: its decoded pixels drawn unscaled and encoded, so that
// decoding the PNG again gives the very pixels the gray image was made from. A raw scan's PNG
// holds its 16-bit values instead (16-bit gray), never its display rendering.
import { encode } from "fast-png";
import type { Gray16Image } from "../../engine-facade/types";
import { createSurface, encodeSurface } from "../intake/drawingSurface";
import type { PreparedImage } from "../model/image";

export async function preparedImagePng(image: PreparedImage): Promise<Uint8Array> {
  if (image.raw) return rawScanPng(image.raw.gray);
  const surface = createSurface(image.width, image.height);
  if (!surface) throw new Error("no drawing surface for the image");
  surface.context.drawImage(image.source, 0, 0);
  const blob = await encodeSurface(surface.canvas, "image/png");
  return new Uint8Array(await blob.arrayBuffer());
}

/** The 16-bit gray PNG of a raw scan's values. */
export function rawScanPng({ width, height, data }: Gray16Image): Uint8Array {
  return encode({ width, height, data, depth: 16, channels: 1 });
}
