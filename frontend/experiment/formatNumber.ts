// The one way a result number is written: in the table, its tooltips, the CSV and the APA sentence.
//
// Rounding acts on the exact binary value of the number (a widened 32-bit float), never on a decimal
// approximation of it, so the float that holds 2.6749999523… gives 2.67 and exact halves such as
// 0.125 go to the larger magnitude. toFixed rounds exactly so by definition (of two equally close
// results it takes the larger), but only below 1e21: from there on it writes exponential form, which
// 32-bit floats reach; such magnitudes are whole numbers, written out in full through BigInt. The
// exponential form below 0.001 is rounded the same exact way on BigInt.

/** Below this magnitude (and not zero) a value is written in exponential form. */
const EXPONENTIAL_BELOW = 0.001;

/** A finite double as sign × mantissa × 2^exponent, with an integer mantissa. */
interface ExactBinary {
  negative: boolean;
  mantissa: bigint;
  exponent: number;
}

function exactBinary(value: number): ExactBinary {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  const bits = view.getBigUint64(0);
  const negative = bits >> 63n === 1n;
  const biasedExponent = Number((bits >> 52n) & 0x7ffn);
  const fraction = bits & 0xfffffffffffffn;
  if (biasedExponent === 0) return { negative, mantissa: fraction, exponent: -1074 };
  return { negative, mantissa: fraction | (1n << 52n), exponent: biasedExponent - 1075 };
}

/** round(numerator / denominator) for non-negative integers, an exact half going up. */
function divideRoundingHalfUp(numerator: bigint, denominator: bigint): bigint {
  const quotient = numerator / denominator;
  const remainder = numerator - quotient * denominator;
  return 2n * remainder >= denominator ? quotient + 1n : quotient;
}

/** |value| × 10^power, rounded to a whole number (half up), for |value| = mantissa × 2^exponent. */
function scaledMagnitude({ mantissa, exponent }: ExactBinary, power: number): bigint {
  let numerator = mantissa;
  let denominator = 1n;
  if (power >= 0) numerator *= 10n ** BigInt(power);
  else denominator *= 10n ** BigInt(-power);
  if (exponent >= 0) numerator <<= BigInt(exponent);
  else denominator <<= BigInt(-exponent);
  return divideRoundingHalfUp(numerator, denominator);
}

/** True when |value| ≥ 10^power, decided exactly. */
function magnitudeAtLeastPowerOfTen({ mantissa, exponent }: ExactBinary, power: number): boolean {
  let left = mantissa;
  let right = 1n;
  if (exponent >= 0) left <<= BigInt(exponent);
  else right <<= BigInt(-exponent);
  if (power >= 0) right *= 10n ** BigInt(power);
  else left *= 10n ** BigInt(-power);
  return left >= right;
}

function exponentialForm(exact: ExactBinary, magnitude: number): string {
  // Math.log10 only gives a first guess of the decimal exponent; the exact comparisons settle it.
  let decimalExponent = Math.floor(Math.log10(magnitude));
  while (!magnitudeAtLeastPowerOfTen(exact, decimalExponent)) decimalExponent -= 1;
  while (magnitudeAtLeastPowerOfTen(exact, decimalExponent + 1)) decimalExponent += 1;

  let digits = scaledMagnitude(exact, 3 - decimalExponent);
  if (digits === 10000n) {
    // 9.9995e-5 and the like round up into the next decade.
    digits = 1000n;
    decimalExponent += 1;
  }
  const text = digits.toString();
  const exponentText = decimalExponent < 0 ? `-${-decimalExponent}` : `${decimalExponent}`;
  return `${exact.negative ? "-" : ""}${text[0]}.${text.slice(1)}e${exponentText}`;
}

/** Where toFixed stops writing plain decimals. */
const TO_FIXED_LIMIT = 1e21;

function twoDecimalForm(value: number): string {
  const magnitude = Math.abs(value);
  // Doubles this large have no fraction, so the whole number is the rounded value.
  if (magnitude >= TO_FIXED_LIMIT) return `${value < 0 ? "-" : ""}${BigInt(magnitude)}`;
  const text = magnitude.toFixed(2);
  if (text === "0.00") return "0"; // a negative that rounds to zero loses its sign
  const whole = text.slice(0, -3);
  const hundredths = text.slice(-2).replace(/0+$/, "");
  return `${value < 0 ? "-" : ""}${whole}${hundredths ? `.${hundredths}` : ""}`;
}

export function formatNumber(value: number): string {
  // The engine does not deliver these; written plainly rather than failing the whole table.
  if (!Number.isFinite(value)) return String(value);
  const magnitude = Math.abs(value);
  if (magnitude !== 0 && magnitude < EXPONENTIAL_BELOW)
    return exponentialForm(exactBinary(value), magnitude);
  return twoDecimalForm(value);
}
