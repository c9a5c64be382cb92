// Raw scans resized and cut as the workspace resizes and cuts ordinary images, on their 16-bit
// values: the platform's drawing would reduce them to 8 bits.
import type { Gray16Image } from "../../engine-facade/types";
import { degreeSinCos } from "./angles";
import { rotatedSize, type PixelRegion, type Size } from "./imageGeometry";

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

/**
 * Turned clockwise by `degrees` about the centre onto an image of the turned bounding size, as
 * ordinary images are turned onto white: the corners it uncovers take the ceiling, the value
 * that shows white. Each pixel is the bilinear blend of the four source pixels around the point
 * its centre comes from, those outside the image counting as the ceiling.
 */
export function rotateGray16(image: Gray16Image, degrees: number): Gray16Image {
  const { width, height, data, ceiling } = image;
  const size = rotatedSize(width, height, degrees);
  const { sin, cos } = degreeSinCos(degrees);
  const out = new Uint16Array(size.width * size.height);
  const at = (x: number, y: number) =>
    x < 0 || y < 0 || x >= width || y >= height ? ceiling : data[y * width + x]!;
  for (let oy = 0; oy < size.height; oy++) {
    const dy = oy + 0.5 - size.height / 2;
    for (let ox = 0; ox < size.width; ox++) {
      const dx = ox + 0.5 - size.width / 2;
      // The source point, in pixel-centre coordinates.
      const sx = cos * dx + sin * dy + width / 2 - 0.5;
      const sy = -sin * dx + cos * dy + height / 2 - 0.5;
      const x0 = Math.floor(sx);
      const y0 = Math.floor(sy);
      const fx = sx - x0;
      const fy = sy - y0;
      const top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
      const bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
      out[oy * size.width + ox] = Math.round(top * (1 - fy) + bottom * fy);
    }
  }
  return { ...image, width: size.width, height: size.height, data: out };
}
