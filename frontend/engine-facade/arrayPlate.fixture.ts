// A printed array the engine finds: 2 × 4 dark discs of radius 14, 70 px apart along rows
// turned by 3°, on gray 200, with the nodes asked for left empty.
export const PLATE_WIDTH = 360;
export const PLATE_HEIGHT = 260;

export function plate(empty: ReadonlyArray<[number, number]> = []): Uint8Array {
  const gray = new Uint8Array(PLATE_WIDTH * PLATE_HEIGHT).fill(200);
  const t = (3 * Math.PI) / 180;
  for (let r = 0; r < 2; r++) {
    for (let c = 0; c < 4; c++) {
      if (empty.some(([er, ec]) => er === r && ec === c)) continue;
      const cx = 80 + 70 * c * Math.cos(t) - 70 * r * Math.sin(t);
      const cy = 95 + 70 * c * Math.sin(t) + 70 * r * Math.cos(t);
      for (let y = Math.floor(cy - 15); y <= cy + 15; y++) {
        for (let x = Math.floor(cx - 15); x <= cx + 15; x++) {
          if ((x - cx) ** 2 + (y - cy) ** 2 <= 14 * 14)
            gray[y * PLATE_WIDTH + x] = 60 + ((x * 7 + y * 13) % 9);
        }
      }
    }
  }
  return gray;
}
