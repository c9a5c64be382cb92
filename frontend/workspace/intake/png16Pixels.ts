// 16-bit PNG images, which the platform would reduce to 8 bits: decoded by fast-png into their
// 16-bit samples, gray as they are and RGB by the workspace luma rule; alpha is left out.
import { decode as decodePng } from "fast-png";
import { refuseInflationBeyondHeader } from "./pngInflateBound";
import { grayOfRgb16 } from "./rawScanRules";

export interface Png16Pixels {
  width: number;
  height: number;
  values: Uint16Array;
}

export function png16Pixels(bytes: Uint8Array): Png16Pixels {
  refuseInflationBeyondHeader(bytes);
  const png = decodePng(bytes);
  const { width, height, channels, data } = png;
  if (png.depth !== 16 || !(data instanceof Uint16Array)) throw new Error("not a 16-bit PNG image");
  if (channels === 1) return { width, height, values: data };
  const values = new Uint16Array(width * height);
  if (channels === 2) {
    for (let i = 0; i < values.length; i++) values[i] = data[2 * i]!;
  } else {
    for (let i = 0, s = 0; i < values.length; i++, s += channels)
      values[i] = grayOfRgb16(data[s]!, data[s + 1]!, data[s + 2]!);
  }
  return { width, height, values };
}
