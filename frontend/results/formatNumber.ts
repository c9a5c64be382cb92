// The one way a result number is written: in the table, its tooltips, the CSV and the APA sentence.
//
// Rounding acts on the exact binary value of the number (a widened 32-bit float), never on a decimal
// approximation of it, so the float that holds 2.6749999523… gives 2.67 and exact halves such as
// 0.125 go to the larger magnitude. toFixed/toExponential are not used: toFixed switches to
// exponential output from 1e21 on, which 32-bit floats reach, and we want one exact arithmetic for both
// forms. All of it is done on BigInt, except a shortcut for the common case that is just as exact.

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

function writeHundredths(negative: boolean, whole: string, hundredths: number): string {
  const fraction = String(hundredths).padStart(2, "0").replace(/0+$/, "");
  return `${negative ? "-" : ""}${whole}${fraction ? `.${fraction}` : ""}`;
}

function twoDecimalForm(exact: ExactBinary): string {
  const hundredths = scaledMagnitude(exact, 2);
  if (hundredths === 0n) return "0";
  return writeHundredths(exact.negative, (hundredths / 100n).toString(), Number(hundredths % 100n));
}

/**
 * The same two-decimal form without BigInt, for the values the table redraws on every change:
 * a 32-bit float times 100 needs at most 24 + 7 significant bits, so the double product is
 * exact, and below 2^53 its rounding and the split into whole and hundredths are exact too.
 * Undefined (so the exact path runs) for anything else.
 */
function twoDecimalFormOfFloat(value: number): string | undefined {
  const magnitude = Math.abs(value);
  if (Math.fround(value) !== value || magnitude * 100 >= 2 ** 53) return undefined;
  const scaled = magnitude * 100;
  const below = Math.floor(scaled);
  const hundredths = scaled - below >= 0.5 ? below + 1 : below;
  if (hundredths === 0) return "0";
  const rest = hundredths % 100;
  return writeHundredths(value < 0, String((hundredths - rest) / 100), rest);
}

export function formatNumber(value: number): string {
  // The engine does not deliver these; written plainly rather than failing the whole table.
  if (!Number.isFinite(value)) return String(value);
  const magnitude = Math.abs(value);
  if (magnitude !== 0 && magnitude < EXPONENTIAL_BELOW) return exponentialForm(exactBinary(value), magnitude);
  return twoDecimalFormOfFloat(value) ?? twoDecimalForm(exactBinary(value));
}
