// Raw scans measured in their own units: 16-bit PNGs read without losing their low byte, the
// ceiling from sBIT, large scans scaled down by area, a widened 8-bit image measuring as the ABI
// promises, the display window of figures, and the file size limit that only raw scans have.
#include <gtest/gtest.h>

#include <cmath>

#include "display_window.h"
#include "downscale.h"
#include "engine_calls.h"
#include "file_reading.h"
#include "image_decoding.h"
#include "image_file_structure.h"
#include "image_fixtures.h"
#include "png_decoder.h"
#include "raw_scan_downscale.h"
#include "raw_scan_values.h"
#include "test_support.h"
#include "tiff_fixtures.h"
#include "workspace_gray.h"

namespace quorvel::batch {
namespace {

using namespace testing;

std::vector<uint8_t> be16_row(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes;
  for (uint16_t v : values)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  return bytes;
}

TEST(RawScan, SixteenBitPngsKeepTheirValuesAndTakeTheCeilingFromSbit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint16_t> gray;
    uint32_t ceiling;
  };
  const Case cases[] = {
      {"gray, without sBIT",
       png_file(3, 1, 16, 0, {be16_row({0x01FF, 0xFF00, 65535})}),
       {0x01FF, 0xFF00, 65535},
       65535},
      {"gray of 12 significant bits",
       png_file(3, 1, 16, 0, {be16_row({4095, 1000, 0})}, {{"sBIT", {12}}}),
       {4095, 1000, 0},
       4095},
      {"12 significant bits scaled up, as the format asks: the values stay, sBIT is no ceiling",
       png_file(2, 1, 16, 0, {be16_row({4095 << 4, 1000 << 4})}, {{"sBIT", {12}}}),
       {4095 << 4, 1000 << 4},
       65535},
      {"gray and alpha: the alpha is not used",
       png_file(2, 1, 16, 4, {be16_row({30000, 0, 500, 65535})}),
       {30000, 500},
       65535},
      {"RGB by the luma rule",
       png_file(1, 1, 16, 2, {be16_row({1000, 2000, 3000})}),
       {1815},
       65535},
      {"RGB and alpha, 14 significant bits (the most of the colours)",
       png_file(1, 1, 16, 6, {be16_row({1000, 2000, 3000, 7})}, {{"sBIT", {13, 14, 12, 2}}}),
       {1815},
       16383},
      {"a transparent value changes nothing",
       png_file(2, 1, 16, 0, {be16_row({7, 9})}, {{"tRNS", {0, 7}}}),
       {7, 9},
       65535},
  };
  for (const Case& c : cases) {
    const DecodedFile decoded = decode_file(c.file);
    ASSERT_TRUE(decoded.raw) << c.what;
    EXPECT_EQ(decoded.raw->pixels, c.gray) << c.what;
    EXPECT_EQ(decoded.raw->ceiling, c.ceiling) << c.what;
  }
  // An 8-bit PNG is no raw scan.
  EXPECT_FALSE(decode_file(png_file(1, 1, 8, 0, {{9}})).raw);
}

TEST(RawScan, ALargeRawScanIsScaledDownByAreaAsTheWindowScalesIt) {
  // 4097 columns into 4096: every output column takes one source column but the last, which
  // takes two (4095 and 4096, whose mean 4095.5 rounds up).
  Gray16Image wide{4097, 2, {}, 65535};
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4097; ++x) wide.pixels.push_back(static_cast<uint16_t>(x));
  }
  const Gray16Image scaled = downscale(wide, {4096, 2});
  ASSERT_EQ(scaled.pixels.size(), 4096u * 2);
  EXPECT_EQ(scaled.ceiling, 65535u);
  for (uint32_t x = 0; x < 4095; ++x) ASSERT_EQ(scaled.pixels[x], x) << x;
  EXPECT_EQ(scaled.pixels[4095], 4096);
  // Two rows into one: each pixel the mean of a 2 × 2 block, an even region keeping its value.
  Gray16Image tall{4, 8194, std::vector<uint16_t>(4 * 8194, 60000), 4095};
  tall.pixels[0] = 1;
  tall.pixels[1] = 2;
  tall.pixels[4] = 4;
  tall.pixels[5] = 6;
  const auto size = downscaled_size(4, 8194);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 2u);
  EXPECT_EQ(size->height, 4096u);
  const Gray16Image halved = downscale(tall, *size);
  EXPECT_EQ(halved.ceiling, 4095u);
  EXPECT_EQ(halved.pixels[0], 3);  // (1 + 2 + 4 + 6) / 4 = 3.25
  EXPECT_EQ(halved.pixels[1], 60000);
  EXPECT_EQ(halved.pixels.back(), 60000);
}

// The ABI's promise for an 8-bit image widened to 16 bits (v × 257, ceiling 65535): the same
// array, and sums that are the 8-bit sums × 257 computed exactly and rounded once.
TEST(RawScan, AnEightBitImageWidenedBy257MeasuresAsTheAbiPromises) {
  reserve_engine_memory();
  const auto bytes = read_file(std::string(QUORVEL_REPOSITORY) +
                               "/testdata/synthetic-chemilum-light-on-dark-3x4-8bit-export.png");
  const GrayImage gray = workspace_luma(decode_image(bytes));
  Gray16Image widened{gray.width, gray.height, {}, 65535};
  for (const uint8_t v : gray.pixels) widened.pixels.push_back(static_cast<uint16_t>(v * 257));
  EXPECT_EQ(border_band_polarity(widened), border_band_polarity(gray));

  const FoundArray found8 = find_array(gray);
  const FoundArray found16 = find_array(widened);
  ASSERT_EQ(found8.rows, 3u);
  ASSERT_EQ(found8.columns, 4u);
  EXPECT_EQ(found16.rows, found8.rows);
  EXPECT_EQ(found16.columns, found8.columns);
  EXPECT_EQ(found16.polarity, found8.polarity);
  EXPECT_EQ(found16.radius, found8.radius);
  ASSERT_EQ(found16.nodes.size(), found8.nodes.size());
  std::vector<Roi> rois;
  for (size_t k = 0; k < found8.nodes.size(); ++k) {
    EXPECT_EQ(found16.nodes[k].cx, found8.nodes[k].cx) << k;
    EXPECT_EQ(found16.nodes[k].cy, found8.nodes[k].cy) << k;
    EXPECT_EQ(found16.nodes[k].present, found8.nodes[k].present) << k;
    EXPECT_EQ(found16.nodes[k].score,
              static_cast<float>(static_cast<double>(found8.nodes[k].score) * 65535 / 255))
        << k;
    rois.push_back({static_cast<uint32_t>(k + 1), found8.nodes[k].cx, found8.nodes[k].cy,
                    found8.radius, RoiType::kSample, "", ""});
  }
  for (const bool rolling_ball : {false, true}) {
    QuantSettings settings;
    settings.rolling_ball = rolling_ball;
    settings.rolling_ball_radius = 60;
    const auto results8 = quantify(gray, rois, found8.polarity, settings);
    const auto results16 = quantify(widened, rois, found8.polarity, settings);
    ASSERT_EQ(results16.size(), results8.size());
    for (size_t k = 0; k < results8.size(); ++k) {
      const RoiResult& a = results8[k];
      const RoiResult& b = results16[k];
      const auto times_257 = [](float v) {
        return static_cast<float>(static_cast<double>(v) * 257);
      };
      // The sum of the values: exact integers in both, rounded once to binary32.
      EXPECT_EQ(b.raw_int_den, times_257(a.raw_int_den)) << k;
      // The annular background is a median, exact in both. The ball of the rolling ball is as
      // high as its radius in gray levels at any bit depth, so its background is no multiple.
      if (!rolling_ball) {
        EXPECT_EQ(b.background, times_257(a.background)) << k;
        EXPECT_NEAR(b.relative_percent, a.relative_percent, 1e-3) << k;
      }
      EXPECT_FLOAT_EQ(b.mean, times_257(a.mean)) << k;
      EXPECT_FLOAT_EQ(b.saturated_percent, a.saturated_percent) << k;
      EXPECT_EQ(b.saturated, a.saturated) << k;
    }
  }
  // Optical density against the ceiling: 65535 / (257 m) is 255 / m.
  QuantSettings od;
  od.od_mode = true;
  const auto od8 = quantify(gray, rois, found8.polarity, od);
  const auto od16 = quantify(widened, rois, found8.polarity, od);
  ASSERT_EQ(od16.size(), od8.size());
  for (size_t k = 0; k < od8.size(); ++k) {
    ASSERT_TRUE(od8[k].od && od16[k].od) << k;
    EXPECT_NEAR(*od16[k].od, *od8[k].od, 1e-6) << k;
  }
}

TEST(RawScan, TheDisplayWindowSpansTheValuesBetweenTheOutliers) {
  // 1000 values 1000..1999 with two hot pixels: the percentiles stay inside the ramp.
  Gray16Image raw{1002, 1, {}, 65535};
  for (uint16_t v = 1000; v < 2000; ++v) raw.pixels.push_back(v);
  raw.pixels.push_back(65535);
  raw.pixels.push_back(0);
  const DisplayWindow window = automatic_display_window(raw);
  EXPECT_EQ(window.black, 1000);  // the 2nd value (ceil(0.001 × 1002) = 2) in ascending order
  EXPECT_EQ(window.white, 1999);  // the 1001st (ceil(0.999 × 1002) = 1001)
  const DecodedImage picture = display_rendering(raw, window);
  ASSERT_TRUE(picture.gray);
  EXPECT_EQ(picture.pixels[0], 0);
  EXPECT_EQ(picture.pixels[499], 127);  // 499 × (255 / 999) = 127.4
  EXPECT_EQ(picture.pixels[500], 128);  // 127.6
  EXPECT_EQ(picture.pixels[998], 255);  // 254.7
  EXPECT_EQ(picture.pixels[1000], 255);
  EXPECT_EQ(picture.pixels[1001], 0);
  // A flat image: a window of one value is widened to two, and the image shows black.
  const Gray16Image flat{2, 1, {500, 500}, 65535};
  const DisplayWindow flat_window = automatic_display_window(flat);
  EXPECT_EQ(flat_window.black, 500);
  EXPECT_EQ(flat_window.white, 501);
  EXPECT_EQ(display_rendering(flat, flat_window).pixels, (std::vector<uint8_t>{0, 0}));
}

TEST(RawScan, OnlyRawScansHaveAFileSizeLimit) {
  TiffLayout layout;
  const auto tiff = tiff_file(layout, test_sample);
  const auto png16 = png_file(1, 1, 16, 0, {be16_row({1})});
  const auto png8 = png_file(1, 1, 8, 0, {{1}});
  const auto jpeg = gray_jpeg(8, 8, std::vector<uint8_t>(64, 9));
  EXPECT_EQ(image_file_limit(tiff), kMaxRawScanFileBytes);
  EXPECT_EQ(image_file_limit(png16), kMaxRawScanFileBytes);
  EXPECT_EQ(image_file_limit(png8), std::nullopt);
  EXPECT_EQ(image_file_limit(jpeg), std::nullopt);
  EXPECT_EQ(kMaxRawScanFileBytes, size_t{256} << 20);

  // The file is opened once; its first bytes decide how much of it is read.
  TempFolder folder;
  const std::string path = folder / "scan.tif";
  write_text(path, std::string(tiff.begin(), tiff.end()));
  const auto small_limit = [](std::span<const uint8_t> head) -> std::optional<size_t> {
    return head.size() >= 4 && head[0] == 'I' ? std::optional<size_t>(100) : std::nullopt;
  };
  EXPECT_EQ(read_file(path, small_limit).size(), 101u);
  EXPECT_EQ(read_file(path, image_file_limit), tiff);
}

}  // namespace
}  // namespace quorvel::batch
