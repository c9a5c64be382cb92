// The bitmap that shows a decoded raw scan (its values through the display window) or 8-bit TIFF
// (its pixels as they are). It is filled a band of rows at a time, so that no full-size RGBA
// copy of a large scan is made beside the bitmap itself.
import type { Gray16Image } from "../../engine-facade/types";
import { windowedRows, windowLevels, type DisplayWindow } from "./displayWindow";
import type { DecodedScanImage } from "./fileWorkerClient";
import { decodeScan, type DecodedScan } from "./rawScanDecode";

/** About 4 MB of RGBA per band. */
const BAND_PIXELS = 1 << 20;

type Rows = (from: number, to: number) => Uint8ClampedArray<ArrayBuffer>;

/** What the file worker does: the decoded scan and the bitmap that shows it. */
export async function scanImageHere(bytes: Uint8Array, page: number): Promise<DecodedScanImage> {
  const decoded = decodeScan(bytes, page);
  const bitmap = await scanBitmap(decoded);
  return decoded.kind === "raw" ? { bitmap, raw: decoded.scan } : { bitmap };
}

export function scanBitmap(decoded: DecodedScan): Promise<ImageBitmap> {
  if (decoded.kind === "raw") {
    const { gray, window } = decoded.scan;
    return windowBitmap(gray, window!);
  }
  const { width, height } = decoded;
  return bandedBitmap(width, height, eightBitRows(decoded.samples, width, decoded.channels));
}

/** The gray values shown through the window. */
export function windowBitmap(gray: Gray16Image, window: DisplayWindow): Promise<ImageBitmap> {
  const levels = windowLevels(window);
  return bandedBitmap(gray.width, gray.height, (from, to) =>
    windowedRows(gray.data, gray.width, levels, from, to),
  );
}

/** Gray (1 channel) or RGB (3) samples as opaque RGBA rows. */
export function eightBitRows(samples: Uint8Array, width: number, channels: 1 | 3): Rows {
  return (from, to) => {
    const rgba = new Uint8ClampedArray((to - from) * width * 4);
    for (let i = from * width, j = 0; i < to * width; i++, j += 4) {
      const s = i * channels;
      rgba[j] = samples[s]!;
      rgba[j + 1] = samples[channels === 1 ? s : s + 1]!;
      rgba[j + 2] = samples[channels === 1 ? s : s + 2]!;
      rgba[j + 3] = 255;
    }
    return rgba;
  };
}

async function bandedBitmap(width: number, height: number, rows: Rows): Promise<ImageBitmap> {
  const band = Math.max(1, Math.floor(BAND_PIXELS / width));
  const context =
    typeof OffscreenCanvas === "undefined"
      ? null
      : new OffscreenCanvas(width, height).getContext("2d");
  if (!context || context.canvas.width !== width || context.canvas.height !== height) {
    // Without a drawing surface here, the whole image at once.
    return createImageBitmap(new ImageData(rows(0, height), width, height));
  }
  for (let y = 0; y < height; y += band) {
    const to = Math.min(height, y + band);
    context.putImageData(new ImageData(rows(y, to), width, to - y), 0, y);
  }
  return context.canvas.transferToImageBitmap();
}
