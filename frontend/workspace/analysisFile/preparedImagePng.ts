// The prepared image as lossless PNG bytes: its decoded pixels drawn unscaled and encoded, so that
// decoding the PNG again gives the very pixels the gray image was made from. A raw scan's PNG
// holds its 16-bit values instead (16-bit gray), never its display rendering.
import { encode } from "fast-png";
import { pngChunk } from "../../analysis/pngStructure";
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

/**
 * The 16-bit gray PNG of a raw scan's values. A ceiling of 2^n − 1 (a 12-bit or 14-bit scan's) is
 * also said by an sBIT chunk, so that the PNG alone, as the history keeps it, reopens with it;
 * the analysis file records any ceiling itself.
 */
export function rawScanPng({ width, height, data, ceiling }: Gray16Image): Uint8Array {
  const png = encode({ width, height, data, depth: 16, channels: 1 });
  const bits = Math.log2(ceiling + 1);
  if (!Number.isInteger(bits) || bits >= 16) return png;
  // sBIT goes before the image data: right after IHDR (8 bytes of signature, 25 of IHDR).
  const afterHeader = 8 + 25;
  const chunk = pngChunk("sBIT", Uint8Array.of(bits));
  const bytes = new Uint8Array(png.length + chunk.length);
  bytes.set(png.subarray(0, afterHeader));
  bytes.set(chunk, afterHeader);
  bytes.set(png.subarray(afterHeader), afterHeader + chunk.length);
  return bytes;
}
