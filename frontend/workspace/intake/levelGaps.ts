// Whether an 8-bit gray image was stretched after capture: a linear stretch that widens the
// values spreads the 256 levels apart and leaves the levels between them empty, a comb in the
// histogram. Measured numbers then come from a processed copy, not from what the camera saw.
//
// The rule looks only where the histogram is dense enough for an empty level to mean something:
//  - at least 64 × 64 pixels, so that the levels in use hold pixels to spare;
//  - only between the 1st and 99th percentile, so that sparse tails do not count;
//  - an empty level counts as missing only when it sits in a short gap (at most 8 levels) whose
//    occupied neighbours each hold at least 8 pixels: a smooth histogram would then almost surely
//    have put a pixel in it (no pixel where 8 are expected happens with chance e⁻⁸ ≈ 0.03%),
//    while a sparse stretch of a natural histogram keeps its thin neighbours and is not counted;
//  - levels are missing when such levels are more than 10% of the levels in that range.
// A stretch by 2 empties about half the levels, by 3 two in three. A stretch that compresses
// the values (16 bits into 8) leaves no gap, and the rule then says nothing: it claims only what
// the histogram shows.

export const LEVEL_GAP_MIN_PIXELS = 64 * 64;
export const LEVEL_GAP_LONGEST_RUN = 8;
export const LEVEL_GAP_NEIGHBOUR_PIXELS = 8;
export const LEVEL_GAP_SHARE = 0.1;

/** The 256-level histogram of 8-bit gray values. */
export function histogram8(gray: ArrayLike<number>): Uint32Array {
  const counts = new Uint32Array(256);
  for (let i = 0; i < gray.length; i++) counts[gray[i]!]!++;
  return counts;
}

/**
 * The share of the levels between the 1st and 99th percentile that are missing by the rule above,
 * or null when the image has too few pixels to tell.
 */
export function missingLevelShare(counts: Uint32Array): number | null {
  let total = 0;
  for (const count of counts) total += count;
  if (total < LEVEL_GAP_MIN_PIXELS) return null;
  const low = percentileLevel(counts, total, 0.01);
  const high = percentileLevel(counts, total, 0.99);
  let missing = 0;
  let level = low;
  while (level <= high) {
    if (counts[level]! > 0) {
      level++;
      continue;
    }
    const start = level;
    while (level <= high && counts[level] === 0) level++;
    // A gap reaching the range's end has no occupied neighbour beyond it and is not judged.
    if (level > high || start === low) continue;
    const run = level - start;
    const dense = Math.min(counts[start - 1]!, counts[level]!) >= LEVEL_GAP_NEIGHBOUR_PIXELS;
    if (run <= LEVEL_GAP_LONGEST_RUN && dense) missing += run;
  }
  return missing / (high - low + 1);
}

/** True when the gray values show the comb of a stretch; false also when there is too little to tell. */
export function levelsMissing(gray: ArrayLike<number>): boolean {
  const share = missingLevelShare(histogram8(gray));
  return share !== null && share > LEVEL_GAP_SHARE;
}

/** The lowest level at or below which more than `fraction` of the pixels lie. */
function percentileLevel(counts: Uint32Array, total: number, fraction: number): number {
  let seen = 0;
  for (let level = 0; level < 256; level++) {
    seen += counts[level]!;
    if (seen > fraction * total) return level;
  }
  return 255;
}
