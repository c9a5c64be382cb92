// The workspace's own gray conversion and polarity rule, used when an image is installed.
// They differ from the engine's in small, deliberate ways: the luma is summed in double
// precision (so a few exact halves land just below .5), and the border band has no lower
// limit and compares exact means.
import type { GrayImage, Polarity } from "../engine-facade/types";

export function workspaceLuma(rgba: ArrayLike<number>, width: number, height: number): GrayImage {
  const data = new Uint8Array(width * height);
  for (let i = 0, j = 0; i < data.length; i++, j += 4) {
    // Left to right: (0.299 R + 0.587 G) + 0.114 B, halves rounded up.
    data[i] = Math.round(0.299 * rgba[j]! + 0.587 * rgba[j + 1]! + 0.114 * rgba[j + 2]!);
  }
  return { width, height, data };
}

/** Over 8-bit or 16-bit values alike: their sums stay exact in doubles (below 2^53). */
export function borderBandPolarity({
  width,
  height,
  data,
}: {
  width: number;
  height: number;
  data: ArrayLike<number>;
}): Polarity {
  const band = Math.floor(0.1 * Math.min(width, height));
  let borderSum = 0;
  let borderCount = 0;
  let interiorSum = 0;
  let interiorCount = 0;
  for (let y = 0; y < height; y++) {
    const borderRow = y < band || y >= height - band;
    for (let x = 0; x < width; x++) {
      const value = data[y * width + x]!;
      if (borderRow || x < band || x >= width - band) {
        borderSum += value;
        borderCount++;
      } else {
        interiorSum += value;
        interiorCount++;
      }
    }
  }
  // A part without pixels has no mean, and the comparison then answers light-on-dark.
  if (borderCount === 0 || interiorCount === 0) return "light-on-dark";
  return borderSum / borderCount > interiorSum / interiorCount ? "dark-on-light" : "light-on-dark";
}
