// The working memory of the operations that once took whole planes of the image: the rolling-ball
// surface is built in its output block, quantification keeps only the columns its ROIs reach,
// and adaptive detection holds a band of rows instead of an integral image of 8 bytes a pixel.
// The figure checked is the allocator's high-water mark above the caller's blocks, on a
// 1024 × 1024 plate (a binary32 plane of it is 4 MiB).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "memory/linear_memory.h"
#include "tests/boundary_calls.h"
#include "tests/fresh_memory.h"
#include "tests/quantify_inputs.h"
#include "tests/working_peak.h"

namespace {

using tw::testing::copy_in;

constexpr uint32_t kSide = 1024;
constexpr uint64_t kPixels = uint64_t{kSide} * kSide;
constexpr uint64_t kPlane = 4 * kPixels;
constexpr uint32_t kCeiling = 4095;
constexpr uint32_t kDarkOnLight = 0, kAdaptive = 4;

uint8_t* at(uint32_t pointer) { return tw::memory::address(pointer); }

// A light membrane with a gradient and noise, and dark dots on an 8 × 8 grid.
std::vector<uint8_t> plate8() {
  std::vector<uint8_t> gray(kPixels);
  uint32_t noise = 99;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      const int32_t dx = static_cast<int32_t>(x % 128) - 64,
                    dy = static_cast<int32_t>(y % 128) - 64;
      int32_t v = 180 + static_cast<int32_t>(x / 64) + static_cast<int32_t>(noise % 7);
      if (dx * dx + dy * dy < 30 * 30) v -= 110;
      gray[uint64_t{y} * kSide + x] = static_cast<uint8_t>(v);
    }
  }
  return gray;
}

// The same plate at 12 bits, little-endian.
std::vector<uint8_t> plate16() {
  const std::vector<uint8_t> gray8 = plate8();
  std::vector<uint8_t> gray(2 * kPixels);
  for (uint64_t i = 0; i < kPixels; ++i) {
    const uint32_t v = gray8[i] * 16u + static_cast<uint32_t>(i % 13);
    gray[2 * i] = static_cast<uint8_t>(v);
    gray[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return gray;
}

// 24 ROIs of radius 12 in four columns of the grid: the surface they read spans about a tenth
// of the image's columns.
std::vector<uint8_t> rois_in_four_columns() {
  std::vector<tw::testing::RoiInput> rois;
  for (uint32_t k = 0; k < 24; ++k) {
    const uint32_t grid_row = k / 4;  // whole rows of the grid
    rois.push_back({k + 1, 64.0f + 256.0f * static_cast<float>(k % 4),
                    64.0f + 128.0f * static_cast<float>(grid_row), 12.0f});
  }
  return tw::testing::roi_list(rois);
}

class WorkingMemory : public tw::testing::FreshEngineMemory {};

TEST_F(WorkingMemory, StaysWithinItsBoundAndTheAnswerIsWhole) {
  const std::vector<uint8_t> gray8 = plate8(), gray16 = plate16();
  const std::vector<uint8_t> rois = rois_in_four_columns();
  const std::vector<uint8_t> settings = tw::testing::settings_record(0, 1, 25, 5);
  const uint32_t image8 = copy_in(gray8), image16 = copy_in(gray16);
  const uint32_t list = copy_in(rois), record = copy_in(settings);
  const auto list_length = static_cast<uint32_t>(rois.size());
  const auto record_length = static_cast<uint32_t>(settings.size());
  const uint32_t length8 = kPixels, length16 = 2 * kPixels;
  const uint32_t capacity = static_cast<uint32_t>(kPlane);
  const uint32_t out = tw_op_alloc(static_cast<int32_t>(capacity));

  struct Case {
    std::string name;
    std::function<uint32_t()> call;
    uint32_t answer;
    uint64_t bound;  // what a whole plane of the image (or its integral image) would pass
  };
  const uint32_t results = tw::testing::result_list_bytes(24);
  const std::vector<Case> cases = {
      {"surface 8-bit",
       [&] { return tw_op_s(image8, length8, kSide, kSide, 25, kDarkOnLight, out, capacity); },
       capacity, kPlane / 8},
      {"surface 16-bit",
       [&] {
         return tw_op_s16(image16, length16, kSide, kSide, kCeiling, 25, kDarkOnLight, out,
                          capacity);
       },
       capacity, kPlane / 8},
      {"quantify with the rolling ball 8-bit",
       [&] {
         return tw_op_q(image8, length8, kSide, kSide, list, list_length, record, record_length,
                        kDarkOnLight, out, capacity);
       },
       results, kPlane / 4},
      {"quantify with the rolling ball 16-bit",
       [&] {
         return tw_op_q16(image16, length16, kSide, kSide, kCeiling, list, list_length, record,
                          record_length, kDarkOnLight, out, capacity);
       },
       results, kPlane / 4},
      // The smoothed image and its masks take one image of bytes; the window's rows a band.
      {"adaptive detection 8-bit",
       [&] {
         return tw_op_d(image8, length8, kSide, kSide, 0x3F800000u, kDarkOnLight, kAdaptive, out,
                        capacity);
       },
       4 + 64 * 16, kPixels + kPixels / 4},
      {"adaptive detection 16-bit",
       [&] {
         return tw_op_d16(image16, length16, kSide, kSide, kCeiling, 0x3F800000u, kDarkOnLight,
                          kAdaptive, out, capacity);
       },
       4 + 64 * 16, 2 * kPixels + kPixels / 4},
  };
  for (const Case& c : cases) {
    uint32_t answer = 0;
    const uint64_t working = tw::testing::working_peak([&] { answer = c.call(); });
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_LE(working, c.bound) << c.name;
  }
}

// The surface is built where it is written, so an output over the image must not change what
// is read: the image is then read from a copy.
TEST_F(WorkingMemory, ASurfaceWrittenOverItsImageIsTheSurfaceOfTheImage) {
  constexpr uint32_t width = 70, height = 50, pixels = width * height, bytes = 4 * pixels;
  std::vector<uint8_t> gray(pixels);
  for (uint32_t i = 0; i < pixels; ++i) gray[i] = static_cast<uint8_t>((i * 37) % 251 ^ (i / 90));
  const uint32_t image = copy_in(gray), expected = tw_op_alloc(bytes);
  ASSERT_EQ(tw_op_s(image, pixels, width, height, 6, kDarkOnLight, expected, bytes), bytes);
  // One block: the surface starts at its beginning, the image lies inside the surface's bytes.
  for (uint32_t offset : {0u, 1u, 5u * pixels / 2, 3u * pixels}) {
    const uint32_t block = tw_op_alloc(static_cast<int32_t>(bytes + 8));
    std::memcpy(at(block + offset), gray.data(), pixels);
    ASSERT_EQ(tw_op_s(block + offset, pixels, width, height, 6, kDarkOnLight, block, bytes), bytes)
        << offset;
    EXPECT_EQ(std::memcmp(at(block), at(expected), bytes), 0) << "image at " << offset;
    tw_op_free(block, static_cast<int32_t>(bytes + 8));
  }
}

}  // namespace
