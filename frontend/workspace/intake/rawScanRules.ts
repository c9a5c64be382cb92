// How a raw scan's samples become the 16-bit gray values measured, and the ceiling at which a
// value counts as saturated. quorvel-batch reads raw scans by the same rules, so that both give
// the same numbers for the same file.

/** 16-bit RGB to gray by the workspace luma rule, in double on the 16-bit values. */
export function grayOfRgb16(r: number, g: number, b: number): number {
  return Math.round(0.299 * r + 0.587 * g + 0.114 * b);
}

/**
 * Floating-point samples as 16-bit values: all within [0, 1] are fractions of 65535, else all
 * within [0, 65535] are the values themselves, rounded. Null when some value is neither (or is
 * not finite): such an image has no 16-bit reading.
 */
export function grayOfFloat(values: Float32Array): Uint16Array | null {
  let fractions = true;
  for (let i = 0; i < values.length; i++) {
    const value = values[i]!;
    if (!(value >= 0 && value <= 65535)) return null;
    if (value > 1) fractions = false;
  }
  const gray = new Uint16Array(values.length);
  const scale = fractions ? 65535 : 1;
  for (let i = 0; i < values.length; i++) gray[i] = Math.floor(values[i]! * scale + 0.5);
  return gray;
}

export interface CeilingSource {
  /** 16 for integer samples, 32 for floating point. */
  readonly bitsPerSample: number;
  readonly sampleFormat: "unsigned" | "float";
  /** The file's own statement: a TIFF's MaxSampleValue, or 2^sBIT − 1 of a PNG's sBIT chunk. */
  readonly declaredMax?: number;
  /** The largest value in the image. */
  readonly max: number;
}

/**
 * The value at which a pixel is saturated: what the file declares when it is below 65535, else
 * the largest value of the sample depth. A declared ceiling that some pixel exceeds is not taken:
 * a PNG writer scales 12-bit data up to 16 bits as the format asks while keeping sBIT 12, and a
 * ceiling below the data would count those pixels over-saturated and give them negative optical
 * densities.
 */
export function rawCeiling(source: CeilingSource): number {
  if (source.sampleFormat === "float") return 65535;
  const full = 2 ** source.bitsPerSample - 1;
  const declared = source.declaredMax;
  if (declared !== undefined && declared > 0 && declared < full && source.max <= declared)
    return declared;
  return full;
}
