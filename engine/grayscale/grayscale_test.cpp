#include "grayscale/grayscale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every RGB colour against the plain integer formula (alpha varies along the way and must not
// matter), so that a faster conversion can never drift from it.
TEST(Grayscale, EveryColourMatchesTheIntegerFormula) {
  std::vector<uint8_t> rgba(4 * 256 * 256);
  std::vector<uint8_t> gray(256 * 256);
  for (uint32_t r = 0; r < 256; ++r) {
    for (uint32_t g = 0; g < 256; ++g) {
      for (uint32_t b = 0; b < 256; ++b) {
        uint8_t* p = &rgba[4 * (g * 256 + b)];
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
        p[3] = static_cast<uint8_t>(r ^ g ^ b);
      }
    }
    tw::rgba_to_gray(rgba.data(), gray.size(), gray.data());
    for (uint32_t g = 0; g < 256; ++g) {
      for (uint32_t b = 0; b < 256; ++b) {
        uint32_t expected = (299 * r + 587 * g + 114 * b + 500) / 1000;
        ASSERT_EQ(gray[g * 256 + b], expected) << r << "," << g << "," << b;
      }
    }
  }
}

}  // namespace
