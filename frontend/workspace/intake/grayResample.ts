// Raw scans resized and cut as the workspace resizes and cuts ordinary images, on their 16-bit
// values: the platform's drawing would reduce them to 8 bits.
import type { Gray16Image } from "../../engine-facade/types";
import type { PixelRegion, Size } from "./imageGeometry";

/**
 * Down-scaled by area: each pixel is the mean, rounded, of the source pixels whose centres fall
 * in it, so that an even region keeps its value and the sum over a region is kept as the
 * ratio of the areas.
 */
export function downscaleGray16(image: Gray16Image, size: Size): Gray16Image {
  const { width, height, data } = image;
  const out = new Uint16Array(size.width * size.height);
  const columnStart = (x: number) => Math.floor((x * width) / size.width);
  const rowStart = (y: number) => Math.floor((y * height) / size.height);
  const sums = new Float64Array(size.width);
  const counts = new Uint32Array(size.width);
  for (let y = 0; y < size.height; y++) {
    sums.fill(0);
    counts.fill(0);
    for (let sy = rowStart(y); sy < rowStart(y + 1); sy++) {
      for (let x = 0; x < size.width; x++) {
        const row = sy * width;
        for (let sx = columnStart(x); sx < columnStart(x + 1); sx++) sums[x]! += data[row + sx]!;
        counts[x]! += columnStart(x + 1) - columnStart(x);
      }
    }
    for (let x = 0; x < size.width; x++)
      out[y * size.width + x] = Math.round(sums[x]! / counts[x]!);
  }
  return { ...image, width: size.width, height: size.height, data: out };
}

/** The region's values, row by row. */
export function cropGray16(image: Gray16Image, region: PixelRegion): Gray16Image {
  const out = new Uint16Array(region.width * region.height);
  for (let y = 0; y < region.height; y++) {
    const from = (region.y + y) * image.width + region.x;
    out.set(image.data.subarray(from, from + region.width), y * region.width);
  }
  return { ...image, width: region.width, height: region.height, data: out };
}
