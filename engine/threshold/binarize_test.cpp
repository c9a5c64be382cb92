#include "threshold/binarize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/fresh_memory.h"
#include "threshold/threshold.h"

namespace {

constexpr tw::Polarity kDark = tw::Polarity::kDarkOnLight, kLight = tw::Polarity::kLightOnDark;
constexpr tw::ThresholdMethod kOtsu = tw::ThresholdMethod::kOtsu;
constexpr tw::ThresholdMethod kAdaptive = tw::ThresholdMethod::kAdaptive;

class Binarize : public tw::testing::FreshEngineMemory {};

const float kSliderPositions[15] = {0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f,
                                    0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f};

TEST(GlobalCutoff, SensitivityOffsetsAtEverySliderPosition) {
  // The offsets (1 − s) × 80 as binary32 values; T = 0 with light-on-dark shows each one
  // truncated, T = 255 with dark-on-light each one taken from 255.
  const float offsets[15] = {56,         52,         48,         44,        40,
                             36,         31.999998f, 28.000002f, 24,        20,
                             15.999999f, 11.999998f, 8.000002f,  4.000001f, 0};
  for (int i = 0; i < 15; ++i) {
    const float s = kSliderPositions[i];
    const uint32_t truncated = static_cast<uint32_t>(offsets[i]);
    EXPECT_EQ(tw::global_cutoff(0, s, kLight), truncated < 1 ? 1 : truncated) << s;
    EXPECT_EQ(tw::global_cutoff(255, s, kDark), std::min(254u, uint32_t(255.0f - offsets[i]))) << s;
  }
}

TEST(GlobalCutoff, StatedCases) {
  struct Case {
    uint32_t threshold;
    float s;
    tw::Polarity polarity;
    uint32_t cutoff;
  };
  const Case cases[] = {
      {30, 0.9f, kDark, 21},                               // 30 − 8.000002 rounds to 21.999998
      {100, 0.9f, kDark, 92},                              // 100 − 8.000002 rounds to 92
      {137, 1.0f, kDark, 137},  {137, 1.0f, kLight, 137},  // s = 1: T itself
      {20, 0.3f, kDark, 1},                                // below 1: raised to 1
      {250, 0.3f, kLight, 254},                            // above 254: lowered to 254
      {0, 1.0f, kDark, 1},      {255, 1.0f, kLight, 254},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tw::global_cutoff(c.threshold, c.s, c.polarity), c.cutoff)
        << c.threshold << " " << c.s;
  }
  EXPECT_EQ(tw::global_cutoff(100, NAN, kDark), 0u);
  EXPECT_EQ(tw::global_cutoff(100, NAN, kLight), 0u);
  EXPECT_EQ(tw::global_cutoff(100, INFINITY, kDark), 254u);  // offset −∞: the cutoff clamps high
  EXPECT_EQ(tw::global_cutoff(100, -INFINITY, kDark), 1u);
}

TEST(AdaptiveConstant, AtEverySliderPosition) {
  const int32_t expected[15] = {11, 11, 10, 10, 9, 8, 8, 7, 7, 6, 5, 5, 4, 4, 3};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(tw::adaptive_constant(kSliderPositions[i]), expected[i]);
  EXPECT_EQ(tw::adaptive_constant(-10.0f), 40);
  EXPECT_EQ(tw::adaptive_constant(2.0f), 2);
  EXPECT_EQ(tw::adaptive_constant(NAN), 0);
}

TEST(AdaptiveRadius, StatedSizes) {
  EXPECT_EQ(tw::adaptive_radius(100, 100), 8u);
  EXPECT_EQ(tw::adaptive_radius(640, 480), 40u);
  EXPECT_EQ(tw::adaptive_radius(480, 640), 40u);
  EXPECT_EQ(tw::adaptive_radius(4096, 4096), 256u);
  EXPECT_EQ(tw::adaptive_radius(1, 1), 8u);
}

// The adaptive mask as defined: the truncated mean of the window, cut at the edges, and a
// signed comparison with C.
std::vector<uint8_t> adaptive_by_definition(const std::vector<uint8_t>& v, int w, int h, float s,
                                            tw::Polarity polarity) {
  const int r = int(tw::adaptive_radius(w, h));
  const int64_t c = tw::adaptive_constant(s);
  std::vector<uint8_t> mask(v.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int64_t sum = 0, area = 0;
      for (int yy = std::max(0, y - r); yy < std::min(h, y + r + 1); ++yy)
        for (int xx = std::max(0, x - r); xx < std::min(w, x + r + 1); ++xx)
          sum += v[yy * w + xx], ++area;
      const int64_t m = sum / area, p = v[y * w + x];
      mask[y * w + x] = (polarity == kDark ? p < m - c : p > m + c) ? 255 : 0;
    }
  return mask;
}

TEST_F(Binarize, AdaptiveMatchesItsDefinitionOnRandomImages) {
  std::mt19937 random(3);
  for (int round = 0; round < 120; ++round) {
    const uint32_t w = 1 + random() % 50, h = 1 + random() % 40;
    std::vector<uint8_t> image(w * h);
    const int base = random() % 256, spread = 1 + random() % 60;
    for (uint8_t& p : image)
      p = static_cast<uint8_t>(std::clamp(base + int(random() % spread) - spread / 2, 0, 255));
    const float s = kSliderPositions[random() % 15];
    for (tw::Polarity polarity : {kDark, kLight}) {
      std::vector<uint8_t> mask(image.size());
      ASSERT_EQ(tw::binarize(image.data(), w, h, s, polarity, kAdaptive, mask.data()),
                tw::Binarization::kAdaptive);
      ASSERT_EQ(mask, adaptive_by_definition(image, w, h, s, polarity))
          << w << "x" << h << " s " << s;
    }
  }
}

// Detection writes the mask over the smoothed image it reads. Only a band of the window's rows
// is kept, and rows leave it after they were overwritten: images several bands tall, written
// in place, must still give the definition's mask.
TEST_F(Binarize, AdaptiveInPlaceOverImagesManyBandsTall) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    const uint32_t w = 1 + random() % 24, h = 17 + random() % 150;
    std::vector<uint8_t> image(w * h);
    for (uint32_t i = 0; i < image.size(); ++i) {
      image[i] = static_cast<uint8_t>(120 + (i / w % 29) * 3 + random() % 50);
    }
    const float s = kSliderPositions[random() % 15];
    for (tw::Polarity polarity : {kDark, kLight}) {
      std::vector<uint8_t> mask = image;
      ASSERT_EQ(tw::binarize(mask.data(), w, h, s, polarity, kAdaptive, mask.data()),
                tw::Binarization::kAdaptive);
      ASSERT_EQ(mask, adaptive_by_definition(image, w, h, s, polarity))
          << w << "x" << h << " s " << s;
    }
  }
}

TEST_F(Binarize, AdaptiveOnAUniformImageFindsNothing) {
  std::vector<uint8_t> image(100 * 100, 120), mask(image.size(), 7);
  for (tw::Polarity polarity : {kDark, kLight}) {
    tw::binarize(image.data(), 100, 100, 1.0f, polarity, kAdaptive, mask.data());
    EXPECT_EQ(mask, std::vector<uint8_t>(image.size(), 0));
  }
}

TEST_F(Binarize, GlobalComparesWithTheCutoffStrictly) {
  // Otsu on {50 × 6, 200 × 4} is 50; at s = 1 a pixel equal to T is background.
  const std::vector<uint8_t> image = {50, 50, 50, 200, 200, 50, 50, 50, 200, 200};
  std::vector<uint8_t> mask(image.size());
  EXPECT_EQ(tw::binarize(image.data(), 5, 2, 1.0f, kDark, kOtsu, mask.data()),
            tw::Binarization::kGlobal);
  EXPECT_EQ(mask, std::vector<uint8_t>(10, 0));
  tw::binarize(image.data(), 5, 2, 1.0f, kLight, kOtsu, mask.data());
  EXPECT_EQ(mask, (std::vector<uint8_t>{0, 0, 0, 255, 255, 0, 0, 0, 255, 255}));
  // In place works as well.
  std::vector<uint8_t> in_place = image;
  tw::binarize(in_place.data(), 5, 2, 1.0f, kLight, kOtsu, in_place.data());
  EXPECT_EQ(in_place, mask);
}

TEST_F(Binarize, GlobalAgainstEveryCutoffAndValue) {
  // Every gray value at every position of an eight-pixel word, against every cutoff.
  std::vector<uint8_t> image(256 * 9 + 5);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 / 9);
  for (tw::Polarity polarity : {kDark, kLight}) {
    for (uint32_t c = 0; c < 256; ++c) {
      std::vector<uint8_t> mask(image.size(), 0x33), expected(image.size());
      for (size_t i = 0; i < image.size(); ++i)
        expected[i] = (polarity == kDark ? image[i] < c : image[i] > c) ? 255 : 0;
      tw::binarize_at_cutoff(image.data(), image.size(), c, polarity, mask.data());
      ASSERT_EQ(mask, expected) << "cutoff " << c << " polarity " << int(polarity);
    }
  }
}

}  // namespace
