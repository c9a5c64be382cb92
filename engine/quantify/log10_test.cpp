// The binary32 logarithm is the correctly rounded value of the exact logarithm. The reference
// is the x87 extended-precision log10l, good to about 2^-63; an input whose reference lies
// too close to a rounding boundary for that precision would be reported as undecided.
#include "quantify/log10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float from_bits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

enum class Verdict { kCorrect, kWrong, kUndecided };

Verdict check(float x) {
  const float got = tw::log10_binary32(x);
  const long double exact = log10l(static_cast<long double>(x));
  const long double below = (static_cast<long double>(got) + std::nextafterf(got, -INFINITY)) / 2;
  const long double above = (static_cast<long double>(got) + std::nextafterf(got, INFINITY)) / 2;
  const long double margin = fabsl(exact) * 0x1p-60L;
  if (fabsl(exact - below) <= margin || fabsl(exact - above) <= margin) return Verdict::kUndecided;
  return below < exact && exact < above ? Verdict::kCorrect : Verdict::kWrong;
}

struct Tally {
  uint64_t wrong = 0, undecided = 0;
  uint32_t first_wrong = 0;
};

Tally sweep(uint32_t first_bits, uint32_t end_bits, uint32_t step) {
  Tally tally;
  for (uint64_t bits = first_bits; bits < end_bits; bits += step) {
    switch (check(from_bits(static_cast<uint32_t>(bits)))) {
      case Verdict::kWrong:
        if (tally.wrong++ == 0) tally.first_wrong = static_cast<uint32_t>(bits);
        break;
      case Verdict::kUndecided: ++tally.undecided; break;
      case Verdict::kCorrect: break;
    }
  }
  return tally;
}

TEST(Log10, SpecialValues) {
  EXPECT_EQ(tw::log10_binary32(0.0f), -INFINITY);
  EXPECT_EQ(tw::log10_binary32(-0.0f), -INFINITY);
  EXPECT_EQ(tw::log10_binary32(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(tw::log10_binary32(-1.0f)));
  EXPECT_TRUE(std::isnan(tw::log10_binary32(NAN)));
  EXPECT_EQ(std::signbit(tw::log10_binary32(1.0f)), false);
  EXPECT_EQ(tw::log10_binary32(1.0f), 0.0f);
}

TEST(Log10, PowersOfTenAreExact) {
  float power = 1.0f;
  for (int k = 0; k <= 10; ++k, power *= 10.0f) {  // 10^10 is the last one binary32 holds
    EXPECT_EQ(tw::log10_binary32(power), static_cast<float>(k)) << k;
  }
}

TEST(Log10, OpticalDensitiesOfTheWorkedExamples) {
  EXPECT_EQ(tw::log10_binary32(255.0f / 127.5f), 0x1.344136p-2f);  // log10 2 ≈ 0.30103
  EXPECT_EQ(tw::log10_binary32(255.0f / 50.0f), 0x1.6a46a4p-1f);   // ≈ 0.70757
  EXPECT_EQ(tw::log10_binary32(255.0f / 200.0f), 0x1.b02b7p-4f);   // ≈ 0.10551
}

// Every binary32 quotient 255 ÷ mean the engine can form lies between 1 (just below, for a
// rounded mean above 255) and 255 × 2^32: the two binades around 1 densely, the rest with a
// stride that still visits every interval of the reduction table many times.
TEST(Log10, CorrectlyRoundedAroundOne) {
  Tally tally = sweep(0x3F000000u, 0x40000000u, 7);
  EXPECT_EQ(tally.wrong, 0u) << std::hexfloat << from_bits(tally.first_wrong);
  EXPECT_EQ(tally.undecided, 0u);
}

TEST(Log10, CorrectlyRoundedOverTheQuotientRange) {
  Tally tally = sweep(0x3F800000u, 0x54000000u, 211);
  EXPECT_EQ(tally.wrong, 0u) << std::hexfloat << from_bits(tally.first_wrong);
  EXPECT_EQ(tally.undecided, 0u);
}

// Every positive finite binary32 value, about two billion: a few minutes, so run on demand
// with --gtest_also_run_disabled_tests --gtest_filter=Log10.DISABLED_*.
TEST(Log10, DISABLED_CorrectlyRoundedForEveryPositiveBinary32) {
  Tally tally = sweep(1u, 0x7F800000u, 1);
  EXPECT_EQ(tally.wrong, 0u) << std::hexfloat << from_bits(tally.first_wrong);
  EXPECT_EQ(tally.undecided, 0u);
}

// The binary64 logarithm, rounded once to binary32, against the extended-precision reference:
// every quotient ceiling ÷ mean a 16-bit optical density can take is a double between
// 1 ÷ 65535 (one full pixel over a ceiling of 1 would be 1; a mean above the ceiling goes
// below 1) and 65535 × 2^32. Means are S ÷ N of whole sums and counts, so the quotients are
// far from binary32 values and their logarithms as near rounding boundaries as any double's.
Verdict check_double(double x) {
  const float got = tw::log10_to_binary32(x);
  const long double exact = log10l(static_cast<long double>(x));
  const long double below = (static_cast<long double>(got) + std::nextafterf(got, -INFINITY)) / 2;
  const long double above = (static_cast<long double>(got) + std::nextafterf(got, INFINITY)) / 2;
  const long double margin = fabsl(exact) * 0x1p-60L;
  if (fabsl(exact - below) <= margin || fabsl(exact - above) <= margin) return Verdict::kUndecided;
  return below < exact && exact < above ? Verdict::kCorrect : Verdict::kWrong;
}

TEST(Log10OfDouble, CorrectlyRoundedOverSixteenBitQuotients) {
  uint64_t wrong = 0, undecided = 0, tried = 0;
  double first_wrong = 0;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&] {  // a fixed xorshift sequence: the same points on every run
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (uint32_t i = 0; i < 400000; ++i) {
    const uint32_t ceiling = 1 + static_cast<uint32_t>(next() % 65535);
    const uint64_t n = 1 + next() % 100000;
    const uint64_t s = next() % (n * 65535 + 1);
    if (s == 0) continue;
    const double mean = static_cast<double>(s) / static_cast<double>(n);
    const double x = static_cast<double>(ceiling) / mean;
    switch (check_double(x)) {
      case Verdict::kWrong:
        if (wrong++ == 0) first_wrong = x;
        break;
      case Verdict::kUndecided: ++undecided; break;
      case Verdict::kCorrect: break;
    }
    ++tried;
  }
  EXPECT_GT(tried, 390000u);
  EXPECT_EQ(wrong, 0u) << std::hexfloat << first_wrong;
  EXPECT_EQ(undecided, 0u);
}

// A double holding a binary32 value gives the binary32 logarithm, and the special values are
// those of the binary32 function; subnormal doubles are scaled into range first.
TEST(Log10OfDouble, AgreesWithTheBinary32LogarithmAndItsSpecialValues) {
  for (uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x10001u) {
    const float x = from_bits(bits);
    ASSERT_EQ(tw::log10_to_binary32(static_cast<double>(x)), tw::log10_binary32(x)) << x;
  }
  EXPECT_EQ(tw::log10_to_binary32(0.0), -INFINITY);
  EXPECT_EQ(tw::log10_to_binary32(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(tw::log10_to_binary32(-2.0)));
  EXPECT_TRUE(std::isnan(tw::log10_to_binary32(NAN)));
  EXPECT_EQ(tw::log10_to_binary32(1e-310), static_cast<float>(log10l(1e-310L)));
  EXPECT_EQ(tw::log10_to_binary32(65535.0 / 1000.0), static_cast<float>(log10l(65.535L)));
}

}  // namespace
