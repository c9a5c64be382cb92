// A raw scan as the workspace holds one after decoding, for tests of what measures it: the
// 16-bit values given, shown through a display rendering that nothing measures.
import type { Gray16Image } from "../engine-facade/types";
import type { PreparedImage } from "../workspace/model/image";

export function rawScanImage(gray: Gray16Image): PreparedImage {
  let min = 65535;
  let max = 0;
  for (const value of gray.data) {
    if (value < min) min = value;
    if (value > max) max = value;
  }
  return {
    source: {} as CanvasImageSource,
    width: gray.width,
    height: gray.height,
    raw: {
      gray,
      format: "tiff",
      bitsPerSample: 16,
      sampleFormat: "unsigned",
      min,
      max,
      pageCount: 1,
      page: 0,
    },
  };
}
