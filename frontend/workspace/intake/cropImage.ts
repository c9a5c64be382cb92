// Cutting the drawn rectangle out of the image, pixel for pixel (a raw scan's values too).
import type { CropRect, PreparedImage } from "../model/image";
import { createSurface, pngRoundTrip } from "./drawingSurface";
import { cropGray16 } from "./grayResample";
import { cropRegion } from "./imageGeometry";
import { rawScanImage } from "./scanImage";

export async function cropImage(image: PreparedImage, rect: CropRect): Promise<PreparedImage> {
  const region = cropRegion(rect, image.width, image.height);
  if (!region) throw new Error("cropImage: invalid crop region");
  // A raw scan is cut on its 16-bit values, and keeps its display window.
  if (image.raw) return rawScanImage(image.raw, cropGray16(image.raw.gray, region));
  const surface = createSurface(region.width, region.height);
  if (!surface) throw new Error("cropImage: 2D context unavailable");
  surface.context.drawImage(
    image.source,
    region.x,
    region.y,
    region.width,
    region.height,
    0,
    0,
    region.width,
    region.height,
  );
  try {
    return await pngRoundTrip(surface.canvas);
  } catch (error) {
    throw new Error("cropImage: failed to load cropped image", { cause: error });
  }
}
