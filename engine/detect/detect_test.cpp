#include "detect/detect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "detect/components.h"
#include "detect/smoothing.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"
#include "threshold/threshold.h"
#include "tests/fresh_memory.h"

namespace {

constexpr tw::Polarity kDark = tw::Polarity::kDarkOnLight;
constexpr tw::ThresholdMethod kOtsu = tw::ThresholdMethod::kOtsu;
constexpr tw::ThresholdMethod kAdaptive = tw::ThresholdMethod::kAdaptive;

class Detection : public tw::testing::FreshEngineMemory {};

// The single component of a drawn shape, measured.
tw::Component measure(const std::vector<uint8_t>& mask, uint32_t w, uint32_t h) {
  const tw::ComponentList list = tw::label_components(mask.data(), w, h);
  EXPECT_EQ(list.count, 1u);
  return list.components[0];
}

TEST_F(Detection, CircularityOfDiscsSquaresAndBars) {
  struct Case {
    const char* name;
    int width, height;  // 0 × 0: the disc of radius 10
    uint64_t area, boundary;
    float circularity;
  };
  const Case cases[] = {
      {"disc of radius 10", 0, 0, 317, 56, 1.2703f},
      {"10 x 10 square", 10, 10, 100, 36, 0.9696f},
      {"5 x 20 bar", 5, 20, 100, 46, 0.5939f},
      {"4 x 20 bar", 4, 20, 80, 44, 0.5193f},
  };
  for (const Case& c : cases) {
    const uint32_t w = 30, h = 30;
    std::vector<uint8_t> mask(w * h, 0);
    for (int y = 0; y < int(h); ++y)
      for (int x = 0; x < int(w); ++x) {
        const bool inside = c.width == 0 ? (x - 15) * (x - 15) + (y - 15) * (y - 15) <= 100
                                         : x >= 3 && x < 3 + c.width && y >= 3 && y < 3 + c.height;
        mask[y * w + x] = inside ? 255 : 0;
      }
    const tw::Component m = measure(mask, w, h);
    EXPECT_EQ(m.area, c.area) << c.name;
    EXPECT_EQ(m.boundary, c.boundary) << c.name;
    EXPECT_NEAR(tw::circularity(m.area, m.boundary), c.circularity, 0.00005f) << c.name;
  }
  // Which of them each family's minimum admits.
  EXPECT_FALSE(tw::circularity(100, 46) < tw::kAdaptiveFilter.min_circularity);
  EXPECT_TRUE(tw::circularity(100, 46) < tw::kGlobalFilter.min_circularity);
  EXPECT_TRUE(tw::circularity(80, 44) < tw::kAdaptiveFilter.min_circularity);
}

// 48 × 40 of gray 200 with the 81 pixels within distance 5 of (20, 20) at 60.
std::vector<uint8_t> worked_example() {
  std::vector<uint8_t> gray(48 * 40, 200);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 25) gray[y * 48 + x] = 60;
  return gray;
}

TEST_F(Detection, WorkedExample) {
  const std::vector<uint8_t> gray = worked_example();
  std::vector<uint8_t> smoothed(gray.size());
  ASSERT_TRUE(tw::smooth_binomial5(gray.data(), 48, 40, smoothed.data()));
  EXPECT_EQ(tw::otsu_threshold(tw::histogram_of(smoothed.data(), smoothed.size())), 137u);
  struct Case {
    tw::ThresholdMethod method;
    float radius;
  };
  for (const Case& c : {Case{kOtsu, 4.9507437f}, Case{kAdaptive, 5.6700349f}}) {
    const tw::DotList dots = tw::detect_dots(gray.data(), 48, 40, 1.0f, kDark, c.method);
    ASSERT_TRUE(dots.ok);
    ASSERT_EQ(dots.count, 1u);
    EXPECT_EQ(dots.dots[0].cx, 20.0f);
    EXPECT_EQ(dots.dots[0].cy, 20.0f);
    EXPECT_EQ(dots.dots[0].radius, c.radius);
  }
}

TEST_F(Detection, ImagesNarrowerThanThreePixelsHaveNoDots) {
  const std::vector<uint8_t> gray(2 * 50, 0);
  for (tw::ThresholdMethod method :
       {kOtsu, tw::ThresholdMethod::kTriangle, tw::ThresholdMethod::kIsoData,
        tw::ThresholdMethod::kLi, kAdaptive}) {
    for (auto [w, h] : {std::pair{2u, 50u}, std::pair{50u, 2u}, std::pair{0u, 7u}}) {
      const tw::DotList dots = tw::detect_dots(gray.data(), w, h, 1.0f, kDark, method);
      EXPECT_TRUE(dots.ok);
      EXPECT_EQ(dots.count, 0u);
    }
  }
}

TEST_F(Detection, ExhaustedMemoryFailsTheDetection) {
  const std::vector<uint8_t> gray = worked_example();
  // Room for the planes of a small image but not for those of a large one.
  const uint32_t pages = tw::memory::size() / tw::memory::kPageSize + 1;
  tw::memory::set_native_page_limit(pages);
  EXPECT_TRUE(tw::detect_dots(gray.data(), 48, 40, 1.0f, kDark, kOtsu).ok);
  const std::vector<uint8_t> large(1024 * 1024, 200);
  EXPECT_FALSE(tw::detect_dots(large.data(), 1024, 1024, 1.0f, kDark, kAdaptive).ok);
  EXPECT_FALSE(tw::detect_dots(large.data(), 1024, 1024, 1.0f, kDark, kOtsu).ok);
}

}  // namespace
