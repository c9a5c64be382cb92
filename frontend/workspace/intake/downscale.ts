// Images larger than the analysed bound are drawn scaled with the platform's default smoothing
// and go through a PNG round trip, so the result is an ordinary decoded image. Raw scans are
// down-scaled on their values.
import type { PreparedImage } from "../model/image";
import { createSurface, pngRoundTrip } from "./drawingSurface";
import { downscaleGray16 } from "./grayResample";
import { downscaledSize } from "./imageGeometry";
import { rawScanImage } from "./scanImage";

export async function downscaleIfNeeded(image: PreparedImage): Promise<PreparedImage> {
  const size = downscaledSize(image.width, image.height);
  if (!size) return image;
  // A raw scan keeps its 16-bit values, down-scaled by area, and is shown through its window.
  if (image.raw) return rawScanImage(image.raw, downscaleGray16(image.raw.gray, size));
  const surface = createSurface(size.width, size.height);
  if (!surface) throw new Error("downscale: 2D context unavailable");
  surface.context.drawImage(image.source, 0, 0, size.width, size.height);
  try {
    return await pngRoundTrip(surface.canvas);
  } finally {
    // An emptied canvas gives its pixels back now rather than when the collector finds it.
    surface.canvas.width = 0;
    surface.canvas.height = 0;
  }
}
