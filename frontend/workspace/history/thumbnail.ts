// The thumbnail of a history entry: the image scaled to at most 96 px on its longer side,
// as a JPEG data URI at quality 0.7.
import { createSurface } from "../intake/drawingSurface";
import { downscaledSize } from "../intake/imageGeometry";
import type { PreparedImage } from "../model/image";
import { thumbnailSize } from "./historyEntries";

export function makeThumbnail(image: PreparedImage): string {
  const size = thumbnailSize(image.width, image.height);
  const surface = createSurface(size.width, size.height);
  if (!surface) return "";
  surface.context.drawImage(steppedDown(image), 0, 0, size.width, size.height);
  return surface.canvas.toDataURL("image/jpeg", 0.7);
}

/** A large image is scaled down to at most this side first, then to the thumbnail. */
const STEP_SIDE = 1024;

/**
 * The image, or a copy at most STEP_SIDE on its longer side: some platforms filter every pixel
 * of a large image when drawing it far smaller, which held the interface for about 300 ms at
 * 4096 px; two smaller steps take a few milliseconds.
 */
function steppedDown(image: PreparedImage): CanvasImageSource {
  const size = downscaledSize(image.width, image.height, STEP_SIDE);
  const surface = size && createSurface(size.width, size.height);
  if (!size || !surface) return image.source;
  surface.context.drawImage(image.source, 0, 0, size.width, size.height);
  return surface.canvas;
}
