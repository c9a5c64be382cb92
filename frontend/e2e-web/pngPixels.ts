// The pixels of a PNG file as 8-bit RGBA, so that two engines' PNG files of one image can be
// compared by what they show: each browser's encoder compresses and filters in its own way, and
// may drop an opaque alpha channel, so their bytes differ where their pixels do not. Enough of
// PNG for what browsers write from a canvas: 8 bits per channel, no palette, not interlaced.
import { unzlibSync } from "fflate";

const CHANNELS: Record<number, number> = { 0: 1, 2: 3, 4: 2, 6: 4 };

export function pngPixels(png: Uint8Array): { width: number; height: number; rgba: Uint8Array } {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  const [depth, colourType, , , interlace] = png.subarray(24, 29);
  const channels = CHANNELS[colourType!];
  if (depth !== 8 || channels === undefined || interlace !== 0)
    throw new Error(`PNG of depth ${depth}, colour type ${colourType}, interlace ${interlace}`);
  const compressed: Uint8Array[] = [];
  for (let at = 8; at < png.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    if (type === "IDAT") compressed.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const filtered = unzlibSync(Buffer.concat(compressed));
  const stride = width * channels;
  const raw = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = filtered[y * (stride + 1)];
    const line = filtered.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? raw[y * stride + x - channels]! : 0;
      const up = y > 0 ? raw[(y - 1) * stride + x]! : 0;
      const upLeft = x >= channels && y > 0 ? raw[(y - 1) * stride + x - channels]! : 0;
      raw[y * stride + x] = (line[x]! + predictor(filter!, left, up, upLeft)) & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const pixel = raw.subarray(i * channels, (i + 1) * channels);
    const gray = channels <= 2;
    rgba[i * 4] = pixel[0]!;
    rgba[i * 4 + 1] = gray ? pixel[0]! : pixel[1]!;
    rgba[i * 4 + 2] = gray ? pixel[0]! : pixel[2]!;
    rgba[i * 4 + 3] = channels === 2 || channels === 4 ? pixel[channels - 1]! : 255;
  }
  return { width, height, rgba };
}

function predictor(filter: number, left: number, up: number, upLeft: number): number {
  switch (filter) {
    case 0:
      return 0;
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      return (left + up) >> 1;
    case 4: {
      const p = left + up - upLeft;
      const a = Math.abs(p - left);
      const b = Math.abs(p - up);
      const c = Math.abs(p - upLeft);
      return a <= b && a <= c ? left : b <= c ? up : upLeft;
    }
    default:
      throw new Error(`PNG filter ${filter}`);
  }
}
