#include "image_decoding.h"

#include <gtest/gtest.h>

#include <array>

#include "decode_error.h"
#include "exif_orientation.h"
#include "image_file_structure.h"
#include "image_fixtures.h"

namespace quorvel::batch {
namespace {

using namespace testing;

std::vector<uint8_t> rgba_of(const std::vector<uint8_t>& file) {
  return decode_image(file, false).pixels;
}

std::vector<uint8_t> be16(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes;
  for (uint16_t v : values)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  return bytes;
}

TEST(DecodeImage, GivesPngPixelsAsTheWebViewsDo) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint8_t> rgba;
  };
  const Case cases[] = {
      {"16-bit gray keeps the high byte (both web views cut, neither rounds)",
       png_file(3, 1, 16, 0, {be16({0x01FF, 0xFF00, 0x7F80})}),
       {1, 1, 1, 255, 255, 255, 255, 255, 127, 127, 127, 255}},
      {"16-bit colour as well",
       png_file(1, 1, 16, 2, {be16({0x01FF, 0x80FF, 0xFE80})}),
       {1, 128, 254, 255}},
      {"2-bit gray is spread over 0..255",
       png_file(4, 1, 2, 0, {{0b00011011}}),
       {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"a palette with transparency; a clear pixel comes back black",
       png_file(3, 1, 8, 3, {{0, 1, 2}},
                {{"PLTE", {255, 0, 0, 0, 255, 0, 10, 20, 30}}, {"tRNS", {255, 128, 0}}}),
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0}},
      {"gray and alpha go through the premultiplied surface",
       png_file(2, 1, 8, 4, {{77, 100, 200, 0}}),
       {76, 76, 76, 100, 0, 0, 0, 0}},
      {"colour without alpha is opaque", png_file(1, 1, 8, 2, {{10, 200, 77}}), {10, 200, 77, 255}},
      {"a gamma of 1/2.2 changes nothing",
       png_file(1, 1, 8, 0, {{100}}, {{"gAMA", {0, 0, 0xB1, 0x8F}}}),
       {100, 100, 100, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(rgba_of(c.file), c.rgba) << c.what;
}

// Opaque gray images are held with one byte a pixel; that must stand for exactly the RGBA the
// full decoding gives.
TEST(DecodeImage, GrayImagesKeepOneBytePerPixelForTheSameRgba) {
  std::vector<uint8_t> ramp(48 * 16);
  for (size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<uint8_t>((i * 7 + i / 48 * 13) % 256);
  std::vector<std::vector<uint8_t>> rows(16);
  for (size_t y = 0; y < 16; ++y)
    rows[y].assign(ramp.begin() + y * 48, ramp.begin() + (y + 1) * 48);
  std::vector<std::vector<uint8_t>> rows16(16);
  for (size_t y = 0; y < 16; ++y) {
    for (uint8_t v : rows[y]) rows16[y].insert(rows16[y].end(), {v, static_cast<uint8_t>(255 - v)});
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool gray;
  };
  const Case cases[] = {
      {"8-bit gray PNG", png_file(48, 16, 8, 0, rows), true},
      {"16-bit gray PNG", png_file(48, 16, 16, 0, rows16), true},
      {"gray PNG with a transparent value", png_file(48, 16, 8, 0, rows, {{"tRNS", {0, 7}}}),
       false},
      {"gray JPEG", gray_jpeg(48, 16, ramp), true},
      {"gray JPEG turned by EXIF", gray_jpeg(48, 16, ramp, orientation_exif(6)), true},
      {"colour JPEG of gray pixels (flat chroma)",
       rgb_jpeg(48, 16,
                [&](size_t i) {
                  return std::array<uint8_t, 3>{ramp[i], ramp[i], ramp[i]};
                }),
       true},
      {"colour JPEG",
       rgb_jpeg(48, 16,
                [&](size_t i) {
                  return std::array<uint8_t, 3>{ramp[i], 90, 200};
                }),
       false},
  };
  for (const Case& c : cases) {
    const DecodedImage fast = decode_image(c.file);
    const DecodedImage full = decode_image(c.file, false);
    EXPECT_EQ(fast.gray, c.gray) << c.what;
    EXPECT_FALSE(full.gray) << c.what;
    EXPECT_EQ(expanded_to_rgba(fast).pixels, full.pixels) << c.what;
    EXPECT_EQ(fast.width, full.width) << c.what;
  }
}

TEST(DecodeImage, TurnsJpegsByTheirExifOrientation) {
  // 16 × 8: left half black, right half white. A quarter turn clockwise (orientation 6) puts
  // the left half on top.
  std::vector<uint8_t> gray(16 * 8);
  for (uint32_t i = 0; i < gray.size(); ++i) gray[i] = i % 16 < 8 ? 0 : 255;
  const DecodedImage turned = decode_image(gray_jpeg(16, 8, gray, orientation_exif(6)), false);
  ASSERT_EQ(turned.width, 8u);
  ASSERT_EQ(turned.height, 16u);
  EXPECT_LT(turned.pixels[(1 * 8 + 4) * 4], 20);    // row 1: from the left half
  EXPECT_GT(turned.pixels[(14 * 8 + 4) * 4], 235);  // row 14: from the right half
  const DecodedImage plain = decode_image(gray_jpeg(16, 8, gray), false);
  EXPECT_EQ(plain.width, 16u);
  EXPECT_EQ(plain.pixels[3], 255);
}

TEST(ExifOrientation, ReadsTheTagAndMapsEveryValue) {
  EXPECT_EQ(exif_orientation(orientation_exif(8)), 8);
  EXPECT_EQ(exif_orientation(orientation_exif(9)), 1);  // not a valid orientation
  EXPECT_EQ(exif_orientation(std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 99}),
            1);  // directory beyond the data
  EXPECT_EQ(exif_orientation(std::span<const uint8_t>()), 1);
  // A 3 × 2 image with pixels 0..5; where each orientation puts them.
  DecodedImage image{3, 2, {}};
  for (uint8_t v = 0; v < 6; ++v) image.pixels.insert(image.pixels.end(), {v, v, v, 255});
  const std::vector<std::vector<uint8_t>> expected = {
      {0, 1, 2, 3, 4, 5}, {2, 1, 0, 5, 4, 3}, {5, 4, 3, 2, 1, 0}, {3, 4, 5, 0, 1, 2},
      {0, 3, 1, 4, 2, 5}, {3, 0, 4, 1, 5, 2}, {5, 2, 4, 1, 3, 0}, {2, 5, 1, 4, 0, 3},
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const DecodedImage turned = apply_orientation(image, orientation);
    std::vector<uint8_t> order;
    for (size_t i = 0; i < turned.pixels.size(); i += 4) order.push_back(turned.pixels[i]);
    EXPECT_EQ(order, expected[orientation - 1]) << "orientation " << orientation;
    EXPECT_EQ(turned.width, orientation >= 5 ? 2u : 3u);
  }
}

TEST(DecodeImage, RefusesWhatTheWindowRefuses) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  std::vector<uint8_t> cut = png_file(2, 2, 8, 0, {{1, 2}, {3, 4}});
  cut.resize(cut.size() - 6);
  std::vector<uint8_t> jpeg_cut = gray_jpeg(8, 8, std::vector<uint8_t>(64, 9));
  jpeg_cut.resize(jpeg_cut.size() - 2);
  const std::string text = "ROI,Label\n1,A1\n";
  const Case cases[] = {
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a PNG or JPEG image"},
      {"empty", {}, "not a PNG or JPEG image"},
      {"cut-off PNG", cut, "the PNG file is cut off before its end"},
      {"cut-off JPEG", jpeg_cut, "the JPEG file is cut off before its end"},
      {"too many pixels", png_file(20000, 20000, 8, 0, {}),
       "the image of 20000×20000 pixels is too large to decode"},
      {"impossible header", png_file(2, 2, 3, 0, {{1}, {2}}), "the PNG file cannot be decoded"},
  };
  for (const Case& c : cases) {
    try {
      decode_image(c.file);
      ADD_FAILURE() << "decoded: " << c.what;
    } catch (const DecodeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// A JPEG whose frame header is preceded by a copy of it that declares another size.
std::vector<uint8_t> jpeg_with_first_frame_header(uint16_t width, uint16_t height) {
  std::vector<uint8_t> file = gray_jpeg(16, 16, std::vector<uint8_t>(256, 9));
  size_t at = 2;
  while (!(file[at] == 0xFF && file[at + 1] == 0xC0)) at += 2 + (file[at + 2] << 8 | file[at + 3]);
  std::vector<uint8_t> header(
      file.begin() + static_cast<std::ptrdiff_t>(at),
      file.begin() + static_cast<std::ptrdiff_t>(at) + 2 + (file[at + 2] << 8 | file[at + 3]));
  header[5] = static_cast<uint8_t>(height >> 8);
  header[6] = static_cast<uint8_t>(height);
  header[7] = static_cast<uint8_t>(width >> 8);
  header[8] = static_cast<uint8_t>(width);
  file.insert(file.begin() + 2, header.begin(), header.end());
  return file;
}

// Judged on the structure alone: decoding these files is what must not happen.
TEST(ImageFileStructure, RefusesSizesTheDecoderWouldReserveTooMuchFor) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;  // empty: decodable
  };
  const Case cases[] = {
      {"a first frame header of 65500 × 65500 before the real one of 16 × 16",
       jpeg_with_first_frame_header(65500, 65500),
       "the JPEG file is damaged: a second frame header"},
      {"a first frame header of 16 × 16 before another one", jpeg_with_first_frame_header(16, 16),
       "the JPEG file is damaged: a second frame header"},
      {"one pixel by 70000 rows", png_file(1, 70000, 8, 0, {}),
       "the image of 1×70000 pixels is too large to decode"},
      {"70000 pixels by one row", png_file(70000, 1, 8, 0, {}),
       "the image of 70000×1 pixels is too large to decode"},
      {"65535 by 4096", png_file(65535, 4096, 8, 0, {}), ""},
      {"16384 by 16384", png_file(16384, 16384, 8, 0, {}), ""},
  };
  for (const Case& c : cases) {
    const auto structure = image_file_structure(c.file);
    ASSERT_TRUE(structure) << c.what;
    EXPECT_EQ(decode_refusal(*structure).value_or(""), c.reason) << c.what;
  }
  const auto first = image_file_structure(jpeg_with_first_frame_header(65500, 64000));
  EXPECT_EQ(first->width, 65500u);
  EXPECT_EQ(first->height, 64000u);
}

// Where the entropy-coded data of a single-scan JPEG starts and ends (at its end marker).
std::pair<size_t, size_t> scan_data(const std::vector<uint8_t>& file) {
  size_t at = 2;
  while (!(file[at] == 0xFF && file[at + 1] == 0xDA)) at += 2 + (file[at + 2] << 8 | file[at + 3]);
  return {at + 2 + (file[at + 2] << 8 | file[at + 3]), file.size() - 2};
}

TEST(DecodeImage, ADamagedJpegFailsInsteadOfBeingMeasured) {
  std::vector<uint8_t> ramp(64 * 64);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 37 % 251);
  const std::vector<uint8_t> gray = gray_jpeg(64, 64, ramp);
  const std::vector<uint8_t> colour = rgb_jpeg(64, 64, [&](size_t i) {
    return std::array<uint8_t, 3>{ramp[i], ramp[i], ramp[i]};
  });
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  for (const auto& [name, file] : {std::pair{"gray", gray}, std::pair{"flat colour", colour}}) {
    const auto [begin, end] = scan_data(file);
    std::vector<uint8_t> noise = file;
    uint32_t seed = 12345;
    for (size_t i = begin; i < end; ++i) {
      seed = seed * 1103515245 + 12345;
      noise[i] = static_cast<uint8_t>(seed >> 16) % 0xFF;  // never 0xFF: no marker appears
    }
    cases.push_back({name, noise});
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(begin + 40));
    cut.insert(cut.end(), {0xFF, 0xD9});  // the end marker kept
    cases.push_back({name, cut});
  }
  for (const Case& c : cases) {
    EXPECT_NO_THROW(decode_image(gray));
    try {
      decode_image(c.file);
      ADD_FAILURE() << "decoded: " << c.what;
    } catch (const DecodeError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("the JPEG file is damaged: "))
          << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace quorvel::batch
