#include "quantify/log10.h"

#include <stdint.h>

#include "quantify/log10_table.h"

namespace tw {
namespace {

// A value as an unevaluated sum high + low with |low| ≤ half an ulp of high: about 106
// significant bits, enough that the binary32 rounding of the sum is the rounding of the
// exact logarithm (the exhaustive test over every binary32 input checks this).
struct Wide {
  double high;
  double low;
};

// Exact sum of two doubles (Knuth), no assumption on their magnitudes.
Wide two_sum(double a, double b) {
  double sum = a + b;
  double b_part = sum - a;
  double a_part = sum - b_part;
  return {sum, (a - a_part) + (b - b_part)};
}

Wide quick_two_sum(double a, double b) {  // |a| ≥ |b|
  double sum = a + b;
  return {sum, b - (sum - a)};
}

// Exact product of two doubles by Dekker's splitting; the engine has no fused multiply-add.
Wide two_product(double a, double b) {
  auto split = [](double v) {
    double scaled = 134217729.0 * v;  // 2^27 + 1
    double high = scaled - (scaled - v);
    return Wide{high, v - high};
  };
  Wide x = split(a), y = split(b);
  double product = a * b;
  double error = ((x.high * y.high - product) + x.high * y.low + x.low * y.high) + x.low * y.low;
  return {product, error};
}

Wide add(Wide a, Wide b) {
  Wide sum = two_sum(a.high, b.high);
  return quick_two_sum(sum.high, sum.low + (a.low + b.low));
}

Wide multiply(Wide a, Wide b) {
  Wide product = two_product(a.high, b.high);
  return quick_two_sum(product.high, product.low + (a.high * b.low + a.low * b.high));
}

// ln(1 + r) for |r| ≤ 2^-7: r − r²/2 in double-double, the rest of the series in double,
// where its contribution is below 2^-21 of the result and its rounding below 2^-70.
Wide log1p_small(double r) {
  Wide square = two_product(r, r);
  // clang-format off
  double rest = 1.0 / 3 + r * (-1.0 / 4 + r * (1.0 / 5 + r * (-1.0 / 6 + r * (1.0 / 7 + r * (-1.0 / 8 + r * (1.0 / 9 + r * (-1.0 / 10 + r * (1.0 / 11 + r * (-1.0 / 12 + r * (1.0 / 13))))))))));
  // clang-format on
  double cube_part = square.high * r * rest;
  Wide sum = two_sum(r, -0.5 * square.high);
  return quick_two_sum(sum.high, sum.low + (-0.5 * square.low + cube_part));
}

uint64_t bits_of(double value) {
  uint64_t bits;
  __builtin_memcpy(&bits, &value, 8);
  return bits;
}

double from_bits(uint64_t bits) {
  double value;
  __builtin_memcpy(&value, &bits, 8);
  return value;
}

// Rounds high + low to binary32 with a single rounding: high is first made "odd" (its last
// bit set when low is not zero, moving it one ulp towards low if needed), so that it can
// never sit exactly on a binary32 rounding boundary that low would have decided.
float round_to_binary32(Wide value) {
  uint64_t bits = bits_of(value.high);
  if (value.low != 0 && (bits & 1) == 0) {
    bool same_sign = (value.low > 0) == (value.high > 0);
    bits = same_sign ? bits + 1 : bits - 1;
  }
  return static_cast<float>(from_bits(bits));
}

// log10 of a positive, finite, normal double as a double-double.
Wide log10_wide(double x) {
  // x = 2^e × m with m in [1, 2).
  uint64_t bits = bits_of(x);
  int32_t e = static_cast<int32_t>(bits >> 52) - 1023;
  uint32_t index = static_cast<uint32_t>(bits >> 45) & 127;
  double m = from_bits((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  if (index >= log10_table::kFirstHalved) {
    m *= 0.5;
    e += 1;
  }
  const log10_table::Interval& interval = log10_table::kIntervals[index];
  // m × c is taken exactly as a double-double, and m × c − 1 in its high part is exact too
  // (the product lies within 2^-6 of 1). For a binary32 argument m has 24 significant bits
  // and c at most 11, so the low part is 0 and r is exact; for a double it is r rounded once.
  const Wide product = two_product(m, interval.factor);
  double r = (product.high - 1.0) + product.low;

  Wide in_tenths =
      multiply(log1p_small(r), {log10_table::kInverseLn10High, log10_table::kInverseLn10Low});
  Wide reduced = add({interval.minus_log_high, interval.minus_log_low}, in_tenths);
  double exponent = e;
  Wide scale = {exponent * log10_table::kLog10TwoHigh, exponent * log10_table::kLog10TwoLow};
  return e == 0 ? reduced : add(scale, reduced);
}

}  // namespace

float log10_binary32(float x) {
  if (x != x) return x;
  if (x == 0) return -__builtin_inff();
  if (x < 0) return __builtin_nanf("");
  if (x == __builtin_inff()) return x;
  // Every binary32 value is a normal double.
  return round_to_binary32(log10_wide(static_cast<double>(x)));
}

float log10_to_binary32(double x) {
  if (x != x) return __builtin_nanf("");
  if (x == 0) return -__builtin_inff();
  if (x < 0) return __builtin_nanf("");
  if (x == __builtin_inf()) return __builtin_inff();
  constexpr double kTwoTo54 = 18014398509481984.0;
  constexpr double kLog10TwoTo54 = 16.255619765854984;  // far from any binary32 rounding edge
  if (x < 2.2250738585072014e-308) {
    // A subnormal scaled up into the normal range; its logarithm lies below -307, where the
    // binary32 spacing (2^-15) dwarfs any error of the shift.
    const Wide scaled = log10_wide(x * kTwoTo54);
    return round_to_binary32(add(scaled, {-kLog10TwoTo54, 0.0}));
  }
  return round_to_binary32(log10_wide(x));
}

}  // namespace tw
