// Mean and spread of a sample, summed so that neither a large common offset nor an extreme
// magnitude costs digits.
//
// Two steps come before any sum. The values are divided by a power of two near the largest
// magnitude, which is exact: squares of values around 1e200 would overflow and those of values
// around 1e-200 would vanish, while the divided values lie below 2 in magnitude. Then the value of
// smallest magnitude is subtracted from every value: for values around 1e12 that differ by 0.1 the
// differences are exact, and their sum keeps the digits that a sum of the values themselves rounds
// away (at 1e12 a double has only four decimals left). Two samples that are compared share both
// steps (`momentFrame` of all their values), so that the difference of their means is taken before
// the offset is added back.

/** Values are described as value / scale − shift; scale is a power of two. */
export interface MomentFrame {
  scale: number;
  shift: number;
}

/** Moments in the units of a frame: mean relative to the shift, variance relative to scale². */
export interface FramedMoments {
  n: number;
  /** Mean of value / scale − shift. */
  mean: number;
  /** Sample variance (divided by n − 1) of value / scale; 0 for fewer than two values. */
  variance: number;
  /** Mean of |value / scale|, for the rounding bound of the mean. */
  meanMagnitude: number;
}

export interface SampleMoments {
  n: number;
  mean: number;
  /** Sample standard deviation (divided by n − 1); 0 for a single value (callers check n). */
  sd: number;
  /** How the mean compares with 0 once its rounding error is allowed for (see meanSign). */
  sign: MeanSign;
}

/** 1: clearly positive, −1: clearly negative, 0: zero up to the rounding error of its sum. */
export type MeanSign = 1 | 0 | -1;

/** A power of two p with p ≤ |value| < 2p, for a finite value other than 0. */
function powerOfTwoBelow(magnitude: number): number {
  // log2 may be off by one near a power of two; the loops settle it. 2^1023 is the largest power
  // that is a finite double, and 2^−1074 the smallest.
  let exponent = Math.max(-1074, Math.min(1023, Math.floor(Math.log2(magnitude))));
  while (exponent > -1074 && 2 ** exponent > magnitude) exponent -= 1;
  while (exponent < 1023 && 2 ** (exponent + 1) <= magnitude) exponent += 1;
  return 2 ** exponent;
}

/** The frame for a set of finite values: scaled to at most 2 in magnitude, shifted by the smallest. */
export function momentFrame(values: readonly number[]): MomentFrame {
  let largest = 0;
  let smallest = Infinity;
  let smallestValue = 0;
  for (const value of values) {
    const magnitude = Math.abs(value);
    largest = Math.max(largest, magnitude);
    if (magnitude < smallest) {
      smallest = magnitude;
      smallestValue = value;
    }
  }
  const scale = largest > 0 ? powerOfTwoBelow(largest) : 1;
  return { scale, shift: smallestValue / scale };
}

/** Mean and variance in a frame's units, in two passes: the mean first, then the deviations from it. */
export function framedMoments(values: readonly number[], frame: MomentFrame): FramedMoments {
  const n = values.length;
  let sum = 0;
  let magnitudeSum = 0;
  for (const value of values) {
    const scaled = value / frame.scale;
    sum += scaled - frame.shift;
    magnitudeSum += Math.abs(scaled);
  }
  const mean = n > 0 ? sum / n : 0;
  let squaredDeviations = 0;
  for (const value of values) squaredDeviations += (value / frame.scale - frame.shift - mean) ** 2;
  return {
    n,
    mean,
    variance: n > 1 ? squaredDeviations / (n - 1) : 0,
    meanMagnitude: n > 0 ? magnitudeSum / n : 0,
  };
}

/**
 * Whether a mean is clearly positive, clearly negative, or zero within its rounding error.
 *
 * The computed mean differs from the exact mean of the doubles by at most (n + 2) ε m, to first
 * order, where m is the mean magnitude of the values and ε = 2^−52: every difference from the
 * shift is rounded once (relative ε/2), their sum adds at most (n − 1) ε/2 of the sum of their
 * magnitudes, and the division and the addition of the shift one ε/2 each. The shift is the value
 * of smallest magnitude, so each difference is at most twice its value's magnitude. A mean no
 * larger than 8 n ε m (at least that bound for every n ≥ 1, with room for the second-order terms)
 * could be 0 or of either sign: the values 0.1, 0.2 and −0.3 sum to 5.6e-17, not 0, and a ratio
 * to such a mean is noise.
 */
export function meanSign(moments: FramedMoments, frame: MomentFrame): MeanSign {
  const mean = frame.shift + moments.mean;
  const roundingBound = 8 * moments.n * Number.EPSILON * moments.meanMagnitude;
  if (mean > roundingBound) return 1;
  if (mean < -roundingBound) return -1;
  return 0;
}

/** Mean, standard deviation and the sign of the mean of one sample. */
export function sampleMoments(values: readonly number[]): SampleMoments {
  const frame = momentFrame(values);
  const moments = framedMoments(values, frame);
  return {
    n: moments.n,
    // Multiplying by a power of two is exact; neither result can exceed the largest double by much
    // more than the values do (see describeValues for the SD of values near it).
    mean: (frame.shift + moments.mean) * frame.scale,
    sd: Math.sqrt(moments.variance) * frame.scale,
    sign: meanSign(moments, frame),
  };
}
