#include "format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace quorvel::batch {
namespace {

double f32(double value) { return static_cast<double>(static_cast<float>(value)); }

struct Case {
  double value;
  const char* text;
};

// The window's own cases (frontend/experiment/formatNumber.test.ts).
TEST(FormatNumber, WritesTheWindowsCases) {
  const Case cases[] = {
      // Two decimals, shortest form
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {12.5, "12.5"},
      {3.0, "3"},
      {1234.567, "1234.57"},
      {f32(1234.567), "1234.57"},
      {f32(0.1), "0.1"},
      {-7.25, "-7.25"},
      // Values from 0.001 up are not exponential; negatives that round to zero lose their sign
      {0.001, "0"},
      {f32(0.001), "0"},
      {-0.001, "0"},
      {-0.004, "0"},
      {f32(-0.004), "0"},
      // Rounding acts on the exact value of the widened float
      {f32(2.675), "2.67"},
      {2.675, "2.67"},
      {f32(99.995), "100"},
      {1.005, "1"},
      {0.015, "0.01"},
      {0.005, "0.01"},
      {f32(-0.005), "0"},
      // Exact halves go to the larger magnitude
      {0.125, "0.13"},
      {-0.125, "-0.13"},
      {0.375, "0.38"},
      {f32(1.625), "1.63"},
      {-2.875, "-2.88"},
      // Large floats are written out in full, never in exponential form
      {1e21, "1000000000000000000000"},
      {f32(3.4028234663852886e38), "340282346638528859811704183484516925440"},
      {-16777217, "-16777217"},
      // Below 0.001: four significant digits in exponential form
      {f32(0.0004), "4.000e-4"},
      {f32(-0.00025), "-2.500e-4"},
      {0.00012346, "1.235e-4"},
      {f32(0.00012345), "1.234e-4"},
      {0.0009999, "9.999e-4"},
      {0.00099996, "1.000e-3"},
      {-9.99951e-5, "-1.000e-4"},
      {1e-10, "1.000e-10"},
      {std::ldexp(1.0, -149), "1.401e-45"},
      {std::numeric_limits<double>::denorm_min(), "4.941e-324"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST(FormatNumber, WritesValuesTheEngineNeverDeliversPlainly) {
  EXPECT_EQ(format_number(std::nan("")), "NaN");
  EXPECT_EQ(format_number(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(format_number(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// A generated table of values, written by the window's formatNumber itself (run in Node).
TEST(FormatNumber, AgreesWithTheWindowsImplementationOnAGeneratedTable) {
  std::FILE* table = popen("node " FORMAT_NUMBER_REFERENCE, "r");
  ASSERT_NE(table, nullptr);
  char line[512];
  size_t compared = 0, mismatches = 0;
  while (std::fgets(line, sizeof line, table) != nullptr) {
    unsigned long long bits = 0;
    char expected[480];
    ASSERT_EQ(std::sscanf(line, "%llx %479s", &bits, expected), 2) << line;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    const std::string written = format_number(value);
    if (written != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "bits " << std::hex << bits << ": window " << expected << ", batch "
                    << written;
    }
    ++compared;
  }
  ASSERT_EQ(pclose(table), 0) << "node could not run the window's formatNumber";
  EXPECT_GT(compared, 40000u);
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace quorvel::batch
