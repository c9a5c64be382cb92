#include "threshold/natural_log.h"

#include <stdint.h>

namespace tw {
namespace {

constexpr double kLn2High = 6.93147180369123816490e-01;  // 0x3FE62E42FEE00000
constexpr double kLn2Low = 1.90821492927058770002e-10;   // 0x3DEA39EF35793C76
constexpr double kTwo54 = 1.80143985094819840000e+16;    // scales subnormals up

// Coefficients of the approximation of (log(1 + f) − 2s + s·f) / s over |s| < 0.1716,
// with s = f / (2 + f).
constexpr double kLg1 = 6.666666666666735130e-01;
constexpr double kLg2 = 3.999999999940941908e-01;
constexpr double kLg3 = 2.857142874366239149e-01;
constexpr double kLg4 = 2.222219843214978396e-01;
constexpr double kLg5 = 1.818357216161805012e-01;
constexpr double kLg6 = 1.531383769920937332e-01;
constexpr double kLg7 = 1.479819860511658591e-01;

int32_t high_word(double x) {
  uint64_t bits;
  __builtin_memcpy(&bits, &x, 8);
  return static_cast<int32_t>(bits >> 32);
}

uint32_t low_word(double x) {
  uint64_t bits;
  __builtin_memcpy(&bits, &x, 8);
  return static_cast<uint32_t>(bits);
}

double with_high_word(double x, int32_t high) {
  uint64_t bits;
  __builtin_memcpy(&bits, &x, 8);
  bits = (uint64_t{static_cast<uint32_t>(high)} << 32) | (bits & 0xFFFFFFFFu);
  __builtin_memcpy(&x, &bits, 8);
  return x;
}

}  // namespace

double natural_log(double x) {
  int32_t hx = high_word(x);
  int32_t k = 0;
  if (hx < 0x00100000) {  // below the smallest normal, zero or negative
    if (((hx & 0x7FFFFFFF) | static_cast<int32_t>(low_word(x))) == 0) return -__builtin_inf();
    if (hx < 0) return __builtin_nan("");
    k -= 54;
    x *= kTwo54;
    hx = high_word(x);
  }
  if (hx >= 0x7FF00000) return x + x;  // infinity or NaN
  k += (hx >> 20) - 1023;
  hx &= 0x000FFFFF;
  // Scale the mantissa m into [sqrt(2)/2, sqrt(2)) so that f = m − 1 stays small.
  int32_t i = (hx + 0x95F64) & 0x100000;
  x = with_high_word(x, hx | (i ^ 0x3FF00000));
  k += i >> 20;
  const double f = x - 1.0;
  const double dk = k;
  if ((0x000FFFFF & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * kLn2High + dk * kLn2Low;
    const double r = f * f * (0.5 - 0.33333333333333333 * f);
    if (k == 0) return f - r;
    return dk * kLn2High - ((r - dk * kLn2Low) - f);
  }
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  i = hx - 0x6147A;
  const int32_t j = 0x6B851 - hx;
  const double t1 = w * (kLg2 + w * (kLg4 + w * kLg6));
  const double t2 = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7)));
  const double r = t2 + t1;
  if ((i | j) > 0) {  // m far from 1: keep f²/2 apart for accuracy
    const double half_f_squared = 0.5 * f * f;
    if (k == 0) return f - (half_f_squared - s * (half_f_squared + r));
    return dk * kLn2High - ((half_f_squared - (s * (half_f_squared + r) + dk * kLn2Low)) - f);
  }
  if (k == 0) return f - s * (f - r);
  return dk * kLn2High - ((s * (f - r) - dk * kLn2Low) - f);
}

}  // namespace tw
