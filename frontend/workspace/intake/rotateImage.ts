// Rotation by any angle about the image centre onto a white surface of the rotated size (a raw
// scan's values onto its ceiling).
import type { PreparedImage } from "../model/image";
import { normaliseAngle } from "./angles";
import { createSurface, pngRoundTrip } from "./drawingSurface";
import { rotateGray16 } from "./grayResample";
import { rotatedSize } from "./imageGeometry";
import { rawScanImage } from "./scanImage";

const FILL = "#ffffff";

export async function rotateImage(image: PreparedImage, angle: number): Promise<PreparedImage> {
  const p = normaliseAngle(angle);
  if (p === 0) return image;
  // A raw scan is turned on its 16-bit values, onto its ceiling in place of white.
  if (image.raw) return rawScanImage(image.raw, rotateGray16(image.raw.gray, p));
  const size = rotatedSize(image.width, image.height, p);
  const surface = createSurface(size.width, size.height);
  if (!surface) throw new Error("rotateImage: 2D context unavailable");
  const { context } = surface;
  context.fillStyle = FILL;
  context.fillRect(0, 0, size.width, size.height);
  context.translate(size.width / 2, size.height / 2);
  context.rotate((p * Math.PI) / 180);
  context.drawImage(image.source, -image.width / 2, -image.height / 2);
  try {
    return await pngRoundTrip(surface.canvas);
  } catch (error) {
    throw new Error("rotateImage: failed to load rotated image", { cause: error });
  }
}
