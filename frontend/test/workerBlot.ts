// A small blot the engine-worker tests measure: a membrane getting darker to the right with two
// dark dots on it, the ROIs over the dots, and the two background settings.
import type { QuantSettings, Roi } from "../engine-facade/types";

export const WIDTH = 64;
export const HEIGHT = 48;

export function blot(): Uint8Array {
  const gray = new Uint8Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const dot = (x - 16) ** 2 + (y - 20) ** 2 <= 36 || (x - 44) ** 2 + (y - 24) ** 2 <= 49;
      gray[y * WIDTH + x] = dot ? 60 + ((x * 7) % 11) : 220 - x + ((x * 3 + y * 5) % 7);
    }
  }
  return gray;
}

export const rois: Roi[] = [
  { id: 1, cx: 16, cy: 20, radius: 6, type: "sample" },
  { id: 2, cx: 44.5, cy: 24, radius: 7, type: "standard" },
];
export const annular: QuantSettings = {
  quantMode: "od",
  backgroundMethod: "annular",
  rollingBallRadius: 20,
  saturationWarnPercent: 5,
};
export const rolling: QuantSettings = { ...annular, backgroundMethod: "rolling-ball" };
