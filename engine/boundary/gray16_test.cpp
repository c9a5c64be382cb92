// The 16-bit operations: results in the image's own units with exact sums, saturation at
// both ends of the range, the ring median and the rolling ball at 16 bits, the kept surface,
// answers to bad input (the ceiling among them), and detection and array finding, which an
// 8-bit image widened to 16 bits (v × 257, ceiling 65535) passes through unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "boundary/records.h"
#include "memory/linear_memory.h"
#include "quantify/roi_geometry.h"
#include "tests/boundary_calls.h"
#include "tests/array_plates.h"
#include "tests/fresh_memory.h"
#include "tests/quantify_inputs.h"

using tw::testing::copy_in;
using tw::testing::RoiInput;

namespace {

class Gray16 : public tw::testing::FreshEngineMemory {};

struct Image16 {
  uint32_t width, height;
  std::vector<uint16_t> values;
  uint16_t& at(uint32_t x, uint32_t y) { return values[size_t{y} * width + x]; }
  std::vector<uint8_t> bytes() const {  // little-endian, as the boundary reads them
    std::vector<uint8_t> out(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) {
      out[2 * i] = static_cast<uint8_t>(values[i]);
      out[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
    }
    return out;
  }
};

Image16 uniform(uint32_t width, uint32_t height, uint16_t value) {
  return {width, height, std::vector<uint16_t>(size_t{width} * height, value)};
}

Image16 textured(uint32_t width, uint32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  Image16 image = uniform(width, height, 0);
  for (auto& v : image.values) v = static_cast<uint16_t>(random());
  return image;
}

struct Row {
  uint32_t id;
  float mean, integrated_density, background, corrected, relative_percent;
  bool saturated;
  float saturated_percent, raw_int_den, ctcf, od;
};

std::vector<Row> decode(uint32_t out, uint32_t length) {
  namespace result = tw::records::result;
  std::vector<Row> rows;
  const uint8_t* list = tw::memory::address(out);
  if (length < 4) return rows;
  const uint32_t count = tw::records::read_u32(list);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = list + tw::records::list_bytes(result::kBytes, i);
    auto f = [&](uint32_t at) { return tw::records::read_f32(r + at); };
    rows.push_back({tw::records::read_u32(r), f(result::kMean), f(result::kIntegratedDensity),
                    f(result::kBackground), f(result::kCorrected), f(result::kRelativePercent),
                    r[result::kSaturated] != 0, f(result::kSaturatedPercent), f(result::kRawIntDen),
                    f(result::kCtcf), f(result::kOd)});
  }
  return rows;
}

struct Quantified {
  uint32_t answer;
  std::vector<uint8_t> bytes;
  std::vector<Row> rows;
};

Quantified quantify16(const Image16& image, uint32_t ceiling, const std::vector<RoiInput>& rois,
                      const std::vector<uint8_t>& settings, uint32_t polarity) {
  const std::vector<uint8_t> gray = image.bytes(), list = tw::testing::roi_list(rois);
  const uint32_t capacity = tw::testing::result_list_bytes(static_cast<uint32_t>(rois.size()));
  const uint32_t out = tw_op_alloc(static_cast<int32_t>(capacity));
  const uint32_t answer =
      tw_op_q16(copy_in(gray), static_cast<uint32_t>(gray.size()), image.width, image.height,
                ceiling, copy_in(list), static_cast<uint32_t>(list.size()), copy_in(settings),
                static_cast<uint32_t>(settings.size()), polarity, out, capacity);
  const uint8_t* at = tw::memory::address(out);
  return {answer, std::vector<uint8_t>(at, at + answer), decode(out, answer)};
}

constexpr uint32_t kDarkOnLight = 0, kLightOnDark = 1;

// The worked example of the 8-bit measurement at 16-bit levels: a 30 × 30 membrane of 50000
// with a dot of 1000 within distance 3 of (10, 10); annular ring, optical density.
TEST_F(Gray16, WorkedExampleInTheImagesOwnUnits) {
  Image16 image = uniform(30, 30, 50000);
  for (uint32_t y = 0; y < 30; ++y) {
    for (uint32_t x = 0; x < 30; ++x) {
      if ((x - 10.0) * (x - 10.0) + (y - 10.0) * (y - 10.0) <= 9) image.at(x, y) = 1000;
    }
  }
  const Quantified q = quantify16(image, 65535, {{1, 10, 10, 3}, {2, 20, 20, 3}},
                                  tw::testing::settings_record(1, 0, 0, 5), kDarkOnLight);
  ASSERT_EQ(q.answer, tw::testing::result_list_bytes(2));
  const Row& dot = q.rows[0];
  EXPECT_EQ(dot.mean, 1000.0f);
  EXPECT_EQ(dot.integrated_density, 29000.0f);
  EXPECT_EQ(dot.raw_int_den, 29000.0f);
  EXPECT_EQ(dot.background, 50000.0f);
  EXPECT_EQ(dot.corrected, 49000.0f);
  EXPECT_EQ(dot.relative_percent, 100.0f);
  EXPECT_EQ(dot.ctcf, 29000.0f - 29 * 50000.0f);
  EXPECT_EQ(dot.od, static_cast<float>(log10l(65.535L)));
  EXPECT_EQ(dot.saturated_percent, 0.0f);
  const Row& membrane = q.rows[1];
  EXPECT_EQ(membrane.mean, 50000.0f);
  EXPECT_EQ(membrane.raw_int_den, 1450000.0f);
  EXPECT_EQ(membrane.corrected, 0.0f);
  EXPECT_EQ(membrane.ctcf, 0.0f);
  EXPECT_EQ(membrane.od, static_cast<float>(log10l(65535.0L / 50000.0L)));
  // Optical density is taken against the ceiling: a 12-bit instrument's 4095.
  const Quantified twelve_bit = quantify16(image, 4095, {{1, 10, 10, 3}},
                                           tw::testing::settings_record(1, 0, 0, 5), kDarkOnLight);
  EXPECT_EQ(twelve_bit.rows[0].od, static_cast<float>(log10l(4.095L)));
  // A mean above the ceiling has no density below 0.
  EXPECT_EQ(quantify16(image, 4095, {{2, 20, 20, 3}}, tw::testing::settings_record(1, 0, 0, 5),
                       kDarkOnLight)
                .rows[0]
                .od,
            0.0f);
}

// Sums far beyond 2^32 and beyond binary32's 2^24: a disc of about 2.5 million pixels of
// 65535 has S ≈ 1.7 × 10^11, which is exact only in 64-bit integers.
TEST_F(Gray16, SumsOfMillionsOfFullScalePixelsAreExact) {
  Image16 image = uniform(1800, 1800, 65535);
  image.at(900, 900) = 65534;  // one pixel below full scale: the mean is just under 65535
  const Quantified q = quantify16(image, 65535, {{1, 900, 900, 890}},
                                  tw::testing::settings_record(0, 2, 0, 5), kLightOnDark);
  ASSERT_EQ(q.rows.size(), 1u);
  uint64_t n = 0;
  const tw::RoiShape shape(890);
  tw::walk_window(tw::scan_window(900, 900, 890, 1800, 1800), 900, 900,
                  [&](uint64_t, uint64_t, float d) { n += shape.in_disc(d); });
  const uint64_t s = n * 65535 - 1;
  EXPECT_GT(s, uint64_t{1} << 36);
  EXPECT_EQ(q.rows[0].raw_int_den, static_cast<float>(s));
  EXPECT_EQ(q.rows[0].mean, static_cast<float>(static_cast<double>(s) / static_cast<double>(n)));
  EXPECT_EQ(q.rows[0].ctcf, static_cast<float>(s));  // no background
  EXPECT_EQ(q.rows[0].saturated_percent,
            static_cast<float>(static_cast<double>(n - 1) * 100 / static_cast<double>(n)));
}

// Saturation where the signal runs out of range: at (or above) the ceiling for light dots,
// at 0 for dark dots; at 8 bits the same with the ceiling 255. Radius 2 on a whole-number
// centre holds 13 pixels; one saturated pixel is 100 ÷ 13 percent.
TEST_F(Gray16, SaturationAtTheCeilingForLightDotsAndAtZeroForDarkDots) {
  struct Case {
    uint32_t ceiling;
    uint32_t pixel;
    uint32_t polarity;
    bool saturated;
  };
  const Case cases[] = {
      {65535, 65535, kLightOnDark, true}, {65535, 65534, kLightOnDark, false},
      {4095, 4095, kLightOnDark, true},   {4095, 5000, kLightOnDark, true},
      {4095, 4094, kLightOnDark, false},  {4095, 0, kLightOnDark, false},
      {4095, 0, kDarkOnLight, true},      {4095, 1, kDarkOnLight, false},
      {4095, 4095, kDarkOnLight, false},  {65535, 0, kDarkOnLight, true},
  };
  const float one_of_13 = 100.0f / 13.0f;
  for (const Case& c : cases) {
    Image16 image = uniform(9, 9, 2000);
    image.at(4, 3) = static_cast<uint16_t>(c.pixel);
    const Quantified q = quantify16(image, c.ceiling, {{1, 4, 4, 2}},
                                    tw::testing::settings_record(0, 0, 0, 5), c.polarity);
    EXPECT_EQ(q.rows[0].saturated_percent, c.saturated ? one_of_13 : 0.0f)
        << c.ceiling << " " << c.pixel << " " << c.polarity;
    EXPECT_EQ(q.rows[0].saturated, c.saturated);
  }
  // 8 bits: 255 for light dots, 0 for dark dots.
  struct Case8 {
    uint8_t pixel;
    uint32_t polarity;
    bool saturated;
  };
  for (const Case8& c : {Case8{255, kLightOnDark, true}, Case8{0, kLightOnDark, false},
                         Case8{0, kDarkOnLight, true}, Case8{255, kDarkOnLight, false}}) {
    std::vector<uint8_t> gray(81, 120);
    gray[3 * 9 + 4] = c.pixel;
    const std::vector<uint8_t> list = tw::testing::roi_list({{1, 4, 4, 2}});
    const std::vector<uint8_t> settings = tw::testing::settings_record(0, 0, 0, 5);
    const uint32_t capacity = tw::testing::result_list_bytes(1), out = tw_op_alloc(capacity);
    ASSERT_EQ(tw_op_q(copy_in(gray), 81, 9, 9, copy_in(list), 20, copy_in(settings), 16, c.polarity,
                      out, capacity),
              capacity);
    const Row row = decode(out, capacity)[0];
    EXPECT_EQ(row.saturated_percent, c.saturated ? one_of_13 : 0.0f) << int(c.pixel);
    EXPECT_EQ(row.saturated, c.saturated);
  }
}

// The ring's median against sorting its values, on random 16-bit images whose values spread
// over every high byte, so that the two middle values often differ in it.
TEST_F(Gray16, RingMedianIsTheMedianOfTheSortedRingValues) {
  std::mt19937 random(11);
  for (uint32_t round = 0; round < 40; ++round) {
    Image16 image = textured(41, 37, round);
    if (round % 4 == 1) {
      for (auto& v : image.values) v = static_cast<uint16_t>(30000 + v % 600);  // few high bytes
    }
    std::vector<RoiInput> rois;
    for (uint32_t i = 0; i < 6; ++i) {
      rois.push_back({i, float(random() % 45) - 2 + 0.5f * (i % 2), float(random() % 41) - 2,
                      float(random() % 60) / 10});
    }
    const Quantified q =
        quantify16(image, 65535, rois, tw::testing::settings_record(0, 0, 0, 5), kDarkOnLight);
    ASSERT_EQ(q.rows.size(), rois.size());
    for (size_t i = 0; i < rois.size(); ++i) {
      const tw::RoiShape shape(rois[i].radius);
      std::vector<uint16_t> ring;
      tw::walk_window(
          tw::scan_window(rois[i].cx, rois[i].cy, shape.outer_reach, image.width, image.height),
          rois[i].cx, rois[i].cy, [&](uint64_t x, uint64_t y, float d) {
            if (shape.in_ring(d)) ring.push_back(image.values[y * image.width + x]);
          });
      std::sort(ring.begin(), ring.end());
      double expected = 0;
      if (!ring.empty()) {
        const size_t n = ring.size();
        expected = n % 2 ? ring[n / 2] : (double(ring[n / 2 - 1]) + ring[n / 2]) * 0.5;
      }
      ASSERT_EQ(q.rows[i].background, static_cast<float>(expected)) << round << " ROI " << i;
    }
  }
}

std::vector<float> surface16(const Image16& image, uint32_t ceiling, uint32_t radius,
                             uint32_t polarity) {
  const std::vector<uint8_t> gray = image.bytes();
  const uint32_t bytes = 4 * image.width * image.height, out = tw_op_alloc(bytes);
  EXPECT_EQ(tw_op_s16(copy_in(gray), static_cast<uint32_t>(gray.size()), image.width, image.height,
                      ceiling, radius, polarity, out, bytes),
            bytes);
  std::vector<float> surface(image.values.size());
  std::memcpy(surface.data(), tw::memory::address(out), bytes);
  return surface;
}

// The rolling-ball background is the binary64 mean of the kept surface over the disc, and
// tw_op_qs16 with that surface answers tw_op_q16's bytes.
TEST_F(Gray16, RollingBallIsTheMeanOfTheSurfaceAndTheKeptSurfaceGivesTheSameBytes) {
  const Image16 image = textured(70, 50, 4);
  for (uint32_t polarity : {kDarkOnLight, kLightOnDark}) {
    for (uint32_t radius : {0u, 3u, 20u}) {
      const std::vector<RoiInput> rois = {{1, 20, 20, 6}, {2, 60.5f, 10, 9}, {3, 0, 0, 2}};
      const std::vector<uint8_t> settings = tw::testing::settings_record(1, 1, radius, 5);
      const Quantified q = quantify16(image, 60000, rois, settings, polarity);
      const std::vector<float> surface = surface16(image, 60000, radius, polarity);
      for (size_t i = 0; i < rois.size(); ++i) {
        double sum = 0;
        uint64_t n = 0;
        const tw::RoiShape shape(rois[i].radius);
        tw::walk_window(tw::scan_window(rois[i].cx, rois[i].cy, rois[i].radius, 70, 50), rois[i].cx,
                        rois[i].cy, [&](uint64_t x, uint64_t y, float d) {
                          if (!shape.in_disc(d)) return;
                          sum += surface[y * 70 + x];
                          ++n;
                        });
        EXPECT_EQ(q.rows[i].background, static_cast<float>(sum / static_cast<double>(n)))
            << polarity << " R=" << radius << " ROI " << i;
      }
      const std::vector<uint8_t> gray = image.bytes(), list = tw::testing::roi_list(rois);
      std::vector<uint8_t> surface_bytes(surface.size() * 4);
      std::memcpy(surface_bytes.data(), surface.data(), surface_bytes.size());
      const uint32_t capacity = tw::testing::result_list_bytes(3), out = tw_op_alloc(capacity);
      ASSERT_EQ(tw_op_qs16(copy_in(gray), static_cast<uint32_t>(gray.size()), 70, 50, 60000,
                           copy_in(list), static_cast<uint32_t>(list.size()), copy_in(settings), 16,
                           polarity, copy_in(surface_bytes),
                           static_cast<uint32_t>(surface_bytes.size()), out, capacity),
                capacity);
      EXPECT_EQ(std::memcmp(tw::memory::address(out), q.bytes.data(), capacity), 0);
    }
  }
}

// Inverted, the surface hangs from the membrane against the ceiling: over a uniform image it
// is the image, and radius 0 gives the values themselves.
TEST_F(Gray16, SurfaceOfAUniformImageIsTheImage) {
  for (uint32_t polarity : {kDarkOnLight, kLightOnDark}) {
    for (uint32_t radius : {0u, 5u, 50u}) {
      const std::vector<float> surface = surface16(uniform(40, 30, 61234), 65535, radius, polarity);
      for (float v : surface) ASSERT_EQ(v, 61234.0f) << polarity << " R=" << radius;
    }
  }
}

// The ceiling is part of the input: 0 and anything above 65535 are bad input, like a gray
// length of one byte a pixel. A gray image at an odd address is read from a copy.
TEST_F(Gray16, BadCeilingsAndLengthsAnswerZeroAndAnOddAddressIsFine) {
  const Image16 image = textured(20, 20, 2);
  const std::vector<uint8_t> gray = image.bytes(), list = tw::testing::roi_list({{1, 9, 9, 4}});
  const std::vector<uint8_t> settings = tw::testing::settings_record(1, 0, 0, 5);
  const uint32_t g = copy_in(gray), l = copy_in(list), st = copy_in(settings);
  const uint32_t capacity = tw::testing::result_list_bytes(1), out = tw_op_alloc(capacity);
  auto q = [&](uint32_t pointer, uint32_t length, uint32_t ceiling) {
    std::memset(tw::memory::address(out), 0xEE, capacity);
    return tw_op_q16(pointer, length, 20, 20, ceiling, l, 20, st, 16, 0, out, capacity);
  };
  for (uint32_t ceiling : {0u, 65536u, 0xFFFFFFFFu}) {
    EXPECT_EQ(q(g, 800, ceiling), 0u) << ceiling;
    EXPECT_EQ(tw::memory::address(out)[0], 0xEE);
    EXPECT_EQ(tw_op_p16(g, 800, 20, 20, ceiling), 0u);
    EXPECT_EQ(tw_op_a16(g, 800, 20, 20, ceiling, out, capacity), 0u);
    EXPECT_EQ(tw_op_d16(g, 800, 20, 20, ceiling, 0x3F800000u, 0, 0, out, capacity), 0u);
    EXPECT_EQ(tw_op_s16(g, 800, 20, 20, ceiling, 5, 0, out, capacity), 0u);
  }
  EXPECT_EQ(q(g, 400, 65535), 0u);  // one byte a pixel
  EXPECT_EQ(q(g, 801, 65535), 0u);
  EXPECT_EQ(q(0, 800, 65535), 0u);
  ASSERT_EQ(q(g, 800, 65535), capacity);
  const std::vector<uint8_t> expected(tw::memory::address(out),
                                      tw::memory::address(out) + capacity);
  const uint32_t odd = copy_in(std::vector<uint8_t>(1, 0), 800) + 1;
  std::memcpy(tw::memory::address(odd), gray.data(), 800);
  ASSERT_EQ(q(odd, 800, 65535), capacity);
  EXPECT_EQ(std::memcmp(tw::memory::address(out), expected.data(), capacity), 0);
  EXPECT_EQ(tw_op_p16(odd, 800, 20, 20, 65535), tw_op_p16(g, 800, 20, 20, 65535));
}

TEST_F(Gray16, RunningOutOfMemoryAnywhereFailsTheCallWhole) {
  const Image16 image = textured(90, 70, 9);
  const std::vector<uint8_t> gray = image.bytes();
  const std::vector<uint8_t> list = tw::testing::roi_list({{0, 30, 40, 6}, {1, 80.5f, 10, 9}});
  const std::vector<uint8_t> settings = tw::testing::settings_record(1, 1, 12, 5);
  const uint32_t capacity = tw::testing::result_list_bytes(2);
  // At an odd address, so that the aligned copy is one of the allocations that can fail.
  const uint32_t g = copy_in(std::vector<uint8_t>(1, 0), static_cast<uint32_t>(gray.size())) + 1;
  std::memcpy(tw::memory::address(g), gray.data(), gray.size());
  const uint32_t l = copy_in(list), st = copy_in(settings), out = tw_op_alloc(capacity);
  auto quantify = [&] {
    return tw_op_q16(g, static_cast<uint32_t>(gray.size()), 90, 70, 65535, l,
                     static_cast<uint32_t>(list.size()), st, 16, 0, out, capacity);
  };
  ASSERT_EQ(quantify(), capacity);
  const std::vector<uint8_t> expected(tw::memory::address(out),
                                      tw::memory::address(out) + capacity);
  tw::testing::expect_fails_whole_until_room(quantify, out, expected);
}

TEST_F(Gray16, PolarityByTheBorderBand) {
  Image16 frame = uniform(9, 9, 60000);
  frame.at(4, 4) = 100;  // band 1: a bright border around a darker interior
  Image16 lit = uniform(100, 50, 1000);
  for (uint32_t y = 5; y < 45; ++y) {
    for (uint32_t x = 5; x < 95; ++x) lit.at(x, y) = 1001;
  }
  struct Case {
    Image16 image;
    uint32_t expected;
  };
  for (const Case& c : {Case{frame, kDarkOnLight}, Case{uniform(12, 7, 40000), kLightOnDark},
                        Case{lit, kLightOnDark}}) {
    const std::vector<uint8_t> gray = c.image.bytes();
    EXPECT_EQ(tw_op_p16(copy_in(gray), static_cast<uint32_t>(gray.size()), c.image.width,
                        c.image.height, 65535),
              c.expected);
  }
}

// Detection and array finding work on the image's 8-bit levels: an 8-bit image widened to
// 16 bits with the ceiling 65535 gives the 8-bit dots and array, array scores × 257.
std::vector<uint8_t> widened(const std::vector<uint8_t>& gray) {
  std::vector<uint8_t> out(gray.size() * 2);
  for (size_t i = 0; i < gray.size(); ++i) out[2 * i] = out[2 * i + 1] = gray[i];  // v × 257
  return out;
}

TEST_F(Gray16, AWidenedEightBitImageGivesTheEightBitDotsAndArray) {
  const uint32_t width = 400, height = 300;  // the default plate: 3 × 4 dark dots
  const std::vector<uint8_t> gray = tw::testing::draw_plate({}).gray, wide = widened(gray);
  const uint32_t capacity = 4 + 16 * 1024, out8 = tw_op_alloc(capacity),
                 out16 = tw_op_alloc(capacity);
  for (uint32_t method : {0u, 1u, 4u}) {
    const uint32_t n8 = tw_op_d(copy_in(gray), width * height, width, height, 0x3F800000u, 0,
                                method, out8, capacity);
    const uint32_t n16 = tw_op_d16(copy_in(wide), 2 * width * height, width, height, 65535,
                                   0x3F800000u, 0, method, out16, capacity);
    ASSERT_EQ(n16, n8);
    EXPECT_GE(n8, 4u + 16 * 12) << method;
    EXPECT_EQ(std::memcmp(tw::memory::address(out8), tw::memory::address(out16), n8), 0);
  }
  const uint32_t a8 = tw_op_a(copy_in(gray), width * height, width, height, out8, capacity);
  const uint32_t a16 =
      tw_op_a16(copy_in(wide), 2 * width * height, width, height, 65535, out16, capacity);
  ASSERT_EQ(a16, a8);
  ASSERT_EQ(a8, 48u + 16 * 12);
  namespace node = tw::records::array_node;
  const uint8_t* r8 = tw::memory::address(out8);
  const uint8_t* r16 = tw::memory::address(out16);
  EXPECT_EQ(std::memcmp(r8, r16, tw::records::array::kThreshold), 0);  // all but the threshold
  // The threshold is scaled before its rounding to binary32, so it is within one rounding of
  // the 8-bit record's × 257.
  const float threshold8 = tw::records::read_f32(r8 + tw::records::array::kThreshold);
  EXPECT_NEAR(tw::records::read_f32(r16 + tw::records::array::kThreshold), threshold8 * 257.0,
              threshold8 * 257.0 * 0x1p-23);
  for (uint32_t k = 0; k < 12; ++k) {
    const uint8_t* n8 = r8 + 48 + 16 * k;
    const uint8_t* n16 = r16 + 48 + 16 * k;
    EXPECT_EQ(std::memcmp(n8, n16, node::kScore), 0);
    EXPECT_EQ(
        tw::records::read_f32(n16 + node::kScore),
        static_cast<float>(static_cast<double>(tw::records::read_f32(n8 + node::kScore)) * 257));
    EXPECT_EQ(n16[node::kPresent], n8[node::kPresent]);
  }
}

}  // namespace
