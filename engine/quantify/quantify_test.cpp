// Quantification as a whole: the rolling-ball background read from the part of the surface
// the ROIs reach equals the mean of the whole surface, and a call that runs out of working
// memory at any point fails whole, writes nothing and gives back everything it took.
#include "quantify/quantify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "memory/allocator.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"
#include "quantify/roi_geometry.h"
#include "rolling_ball/rolling_ball.h"
#include "tests/boundary_calls.h"
#include "tests/fresh_memory.h"
#include "tests/quantify_inputs.h"

using tw::testing::copy_in;

namespace {

class Quantify : public tw::testing::FreshEngineMemory {};

std::vector<uint8_t> textured(uint32_t width, uint32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> gray(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double wave = 60 * std::sin(x * 0.11) + 40 * std::cos(y * 0.07);
      gray[size_t{y} * width + x] = static_cast<uint8_t>(120 + wave + random() % 50);
    }
  }
  return gray;
}

// B as the definition has it: the whole surface's values over the disc, added in walking
// order, divided by the pixel count.
float background_from_whole_surface(const std::vector<float>& surface, uint32_t width,
                                    uint32_t height, const tw::RoiSpec& roi) {
  float sum = 0.0f;
  uint64_t n = 0;
  const tw::RoiShape shape(roi.radius);
  tw::walk_window(tw::scan_window(roi.cx, roi.cy, roi.radius, width, height), roi.cx, roi.cy,
                  [&](uint64_t x, uint64_t y, float d) {
                    if (!shape.in_disc(d)) return;
                    sum += surface[y * width + x];
                    ++n;
                  });
  return n == 0 ? 0.0f : sum / static_cast<float>(n);
}

TEST_F(Quantify, RollingBallBackgroundIsTheMeanOfTheWholeSurface) {
  std::mt19937 random(5);
  struct Shape {
    uint32_t width, height;
  };
  for (Shape shape : {Shape{97, 61}, Shape{40, 2}, Shape{1, 30}, Shape{300, 17}}) {
    const std::vector<uint8_t> gray = textured(shape.width, shape.height, shape.width);
    for (tw::Polarity polarity : {tw::Polarity::kDarkOnLight, tw::Polarity::kLightOnDark}) {
      for (uint32_t radius : {0u, 1u, 4u, 25u}) {
        std::vector<tw::RoiSpec> rois;
        for (uint32_t i = 0; i < 6; ++i) {
          rois.push_back({i, float(random() % (shape.width + 20)) - 10 + 0.25f * (i % 4),
                          float(random() % (shape.height + 20)) - 10, float(random() % 90) / 10});
        }
        rois.push_back({90, 0, 0, 0});  // a corner pixel
        rois.push_back({91, float(shape.width - 1), float(shape.height - 1), 1.5f});
        // Whole-number centre and radius: disc pixels on the first and last window columns,
        // whose smoothing reads the columns beside the window.
        rois.push_back({93, 20, 1, 3});
        const int middle_x = shape.width / 2, middle_y = shape.height / 2;  // whole pixels
        rois.push_back({94, float(middle_x), float(middle_y), 5});
        const tw::QuantOptions options{tw::QuantMode::kGrayscale,
                                       tw::BackgroundMethod::kRollingBall, radius, 5.0f, polarity};
        std::vector<tw::RoiMeasurement> results(rois.size());
        ASSERT_TRUE(tw::quantify_rois(gray.data(), shape.width, shape.height, rois.data(),
                                      rois.size(), options, results.data()));
        std::vector<float> surface(gray.size());
        ASSERT_TRUE(tw::rolling_ball_surface(gray.data(), shape.width, shape.height, radius,
                                             polarity == tw::Polarity::kDarkOnLight,
                                             surface.data()));
        for (size_t i = 0; i < rois.size(); ++i) {
          const float expected =
              background_from_whole_surface(surface, shape.width, shape.height, rois[i]);
          ASSERT_EQ(results[i].background, expected)
              << shape.width << "x" << shape.height << " R=" << radius << " ROI " << i;
        }
      }
    }
  }
}

// The 16-bit ring median keeps the ring's values in working memory; without any, it walks
// the ring again and must reach the same medians. Values spread over every high byte, so
// that the two middle values of an even ring often differ in theirs.
TEST_F(Quantify, RingMediansOf16BitValuesNeedNoWorkingMemory) {
  constexpr uint32_t kWidth = 70, kHeight = 50;
  std::mt19937 random(11);
  std::vector<uint16_t> gray(size_t{kWidth} * kHeight);
  for (uint16_t& value : gray) value = static_cast<uint16_t>(random());
  const std::vector<tw::RoiSpec> rois = {
      {0, 35, 25, 6}, {1, 0.5f, 3, 4}, {2, 69, 49, 9}, {3, 20.25f, 30, 2.5f}, {4, 35, 25, 40}};
  const tw::QuantOptions options{tw::QuantMode::kGrayscale, tw::BackgroundMethod::kAnnularRing, 0,
                                 5.0f, tw::Polarity::kDarkOnLight};
  std::vector<tw::RoiMeasurement> roomy(rois.size()), starved(rois.size());
  ASSERT_TRUE(tw::quantify_rois(gray.data(), kWidth, kHeight, 65535, rois.data(), rois.size(),
                                options, roomy.data()));

  tw::memory::set_native_page_limit(
      static_cast<uint32_t>(tw::memory::size() / tw::memory::kPageSize));
  while (tw::memory::allocate(8) != 0) {
  }
  ASSERT_TRUE(tw::quantify_rois(gray.data(), kWidth, kHeight, 65535, rois.data(), rois.size(),
                                options, starved.data()));
  for (size_t i = 0; i < rois.size(); ++i) {
    EXPECT_GT(roomy[i].background, 0.0f) << "ROI " << i;
    EXPECT_EQ(roomy[i].background, starved[i].background) << "ROI " << i;
    EXPECT_EQ(roomy[i].ctcf, starved[i].ctcf) << "ROI " << i;
    EXPECT_EQ(roomy[i].relative_percent, starved[i].relative_percent) << "ROI " << i;
  }
}

constexpr uint32_t kSettingsBytes = tw::records::settings::kBytes;

struct Call {
  std::vector<uint8_t> gray, rois, settings;
  uint32_t width, height;
};

Call rolling_ball_call() {
  return {textured(120, 90, 3),
          tw::testing::roi_list({{0, 30, 40, 6}, {1, 100.5f, 10, 9}, {2, 60, 80, 3}}),
          tw::testing::settings_record(0, 1, 12, 5), 120, 90};
}

TEST_F(Quantify, RunningOutOfMemoryAnywhereFailsTheCallWhole) {
  const Call call = rolling_ball_call();
  const uint32_t capacity = tw::testing::result_list_bytes(3);
  const uint32_t gray = copy_in(call.gray), rois = copy_in(call.rois),
                 settings = copy_in(call.settings), out = tw_op_alloc(capacity);
  auto quantify = [&] {
    return tw_op_q(gray, static_cast<uint32_t>(call.gray.size()), call.width, call.height, rois,
                   static_cast<uint32_t>(call.rois.size()), settings, kSettingsBytes, 0, out,
                   capacity);
  };
  ASSERT_EQ(quantify(), capacity);
  const std::vector<uint8_t> expected(tw::memory::address(out),
                                      tw::memory::address(out) + capacity);

  tw::testing::expect_fails_whole_until_room(quantify, out, expected);
}

TEST_F(Quantify, AnOutputBlockOverTheInputsGetsTheAnswerOfTheInputs) {
  const Call call = rolling_ball_call();
  const uint32_t capacity = tw::testing::result_list_bytes(3);
  const uint32_t gray_length = static_cast<uint32_t>(call.gray.size());
  const uint32_t rois_length = static_cast<uint32_t>(call.rois.size());
  const uint32_t reference = tw_op_alloc(capacity);
  ASSERT_EQ(tw_op_q(copy_in(call.gray), gray_length, call.width, call.height, copy_in(call.rois),
                    rois_length, copy_in(call.settings), kSettingsBytes, 0, reference, capacity),
            capacity);

  // The output written over the ROI list, then over the gray image.
  std::vector<uint8_t> roomy_list(capacity, 0);
  std::memcpy(roomy_list.data(), call.rois.data(), rois_length);
  const uint32_t list = copy_in(roomy_list);
  EXPECT_EQ(tw_op_q(copy_in(call.gray), gray_length, call.width, call.height, list, rois_length,
                    copy_in(call.settings), kSettingsBytes, 0, list, capacity),
            capacity);
  EXPECT_EQ(std::memcmp(tw::memory::address(list), tw::memory::address(reference), capacity), 0);
  const uint32_t gray = copy_in(call.gray);
  EXPECT_EQ(tw_op_q(gray, gray_length, call.width, call.height, copy_in(call.rois), rois_length,
                    copy_in(call.settings), kSettingsBytes, 0, gray, capacity),
            capacity);
  EXPECT_EQ(std::memcmp(tw::memory::address(gray), tw::memory::address(reference), capacity), 0);
}

}  // namespace
