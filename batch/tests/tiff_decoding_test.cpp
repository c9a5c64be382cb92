// TIFF files of every layout the batch reads decode to the same values, raw scans to their
// 16-bit gray values and ceiling, 8-bit files to the pixels a PNG of them gives; what it does
// not read is refused with the reason, hostile headers before anything is allocated for them.
#include "tiff_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decode_error.h"
#include "file_reading.h"
#include "image_decoding.h"
#include "image_fixtures.h"
#include "raw_scan_values.h"
#include "tiff_fixtures.h"
#include "tiff_pages.h"

namespace quorvel::batch {
namespace {

using namespace testing;

// The gray values test_sample gives a layout's pixels, as the batch must read them.
std::vector<uint16_t> expected_gray(const TiffLayout& layout, uint32_t page = 0) {
  // Values are pushed row by row, the order compared with raw->pixels. Gray layouts take sample 0,
  // colour layouts combine samples 0 to 2 with luma16, so any extra sample never affects the
  // expected value.
  std::vector<uint16_t> gray;
  for (uint32_t y = 0; y < layout.height; ++y) {
    for (uint32_t x = 0; x < layout.width; ++x) {
      const auto sample = [&](uint32_t s) {
        return static_cast<uint16_t>(test_sample(x, y, s, page));
      };
      gray.push_back(layout.colours == 1 ? sample(0) : luma16(sample(0), sample(1), sample(2)));
    }
  }
  return gray;
}

// Returns the DecodeError message, or "(decoded)" when the file is accepted, so a failed search
// for a reason prints that the file decoded. Any other exception is not caught here.
std::string refusal_of(const std::vector<uint8_t>& file) {
  try {
    decode_tiff(file);
  } catch (const DecodeError& error) {
    return error.what();
  }
  return "(decoded)";
}

// Four compressions, two byte orders, strips or 16-pixel tiles, and gray or RGB make 32 files;
// every one must decode to the same 16-bit values, with ceiling 65535 and one page.
TEST(TiffDecoding, EveryCompressionByteOrderAndBlockLayoutGivesTheSameValues) {
  for (const uint16_t compression :
       {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS}) {
    for (const bool big_endian : {false, true}) {
      for (const uint32_t tile : {0u, 16u}) {
        for (const uint16_t colours : {1, 3}) {
          TiffLayout layout;
          layout.compression = compression;
          layout.big_endian = big_endian;
          layout.tile = tile;
          layout.colours = colours;
          // Horizontal differencing, which imagers often add to LZW and Deflate, on half of them.
          if ((compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) &&
              big_endian == (tile == 0)) {
            layout.predictor = PREDICTOR_HORIZONTAL;
          }
          const DecodedTiff decoded = decode_tiff(tiff_file(layout, test_sample));
          const std::string what = "compression " + std::to_string(compression) +
                                   (layout.predictor != PREDICTOR_NONE ? " with predictor" : "") +
                                   (big_endian ? ", big-endian" : ", little-endian") +
                                   (tile != 0 ? ", tiles" : ", strips") +
                                   (colours == 1 ? ", gray" : ", RGB");
          ASSERT_TRUE(decoded.raw) << what;
          // A 16-bit file fills only raw, never the 8-bit image.
          EXPECT_FALSE(decoded.image) << what;
          EXPECT_EQ(decoded.raw->width, layout.width) << what;
          EXPECT_EQ(decoded.raw->height, layout.height) << what;
          EXPECT_EQ(decoded.raw->ceiling, 65535u) << what;
          EXPECT_EQ(decoded.raw->pixels, expected_gray(layout)) << what;
          EXPECT_EQ(decoded.pages, 1u) << what;
        }
      }
    }
  }
}

TEST(TiffDecoding, ColourBecomesGrayByTheWorkspaceLumaRuleOnTheSixteenBitValues) {
  // (0.299 R + 0.587 G) + 0.114 B in double, halves up, summed left to right.
  EXPECT_EQ(luma16(1000, 2000, 3000), 1815);  // 299 + 1174 + 342
  EXPECT_EQ(luma16(65535, 65535, 65535), 65535);
  EXPECT_EQ(luma16(65535, 0, 0), 19595);  // 19594.965
  EXPECT_EQ(luma16(0, 0, 5), 1);          // 0.57
  EXPECT_EQ(luma16(0, 0, 4), 0);          // 0.456
  EXPECT_EQ(luma16(1, 1, 1), 1);
  EXPECT_EQ(luma16(0, 0, 0), 0);
}

TEST(TiffDecoding, FloatingPointGrayIsAFractionOfTheRangeOrACount) {
  struct Case {
    const char* what;
    std::vector<float> values;
    std::vector<uint16_t> gray;
  };
  // The choice between fractions and counts is made for the whole image. In the first case, 0.5 ×
  // 65535 = 32767.5 rounds up to 32768 and 0.25 × 65535 = 16383.75 rounds to 16384. In the second
  // case, 1.5 turns every value into a count, so 0.5 becomes 1, not 32768.
  const Case cases[] = {
      {"fractions within 0..1", {0.0f, 0.5f, 1.0f, 0.25f}, {0, 32768, 65535, 16384}},
      {"one value above 1 makes them all counts", {0.0f, 0.5f, 1.5f, 65535.0f}, {0, 1, 2, 65535}},
      {"counts round half up", {2.5f, 3.49f, 100.0f, 40000.7f}, {3, 3, 100, 40001}},
  };
  for (const Case& c : cases) {
    TiffLayout layout;
    layout.width = 4;
    layout.height = 1;
    layout.bits = 32;
    layout.sample_format = SAMPLEFORMAT_IEEEFP;
    const DecodedTiff decoded =
        decode_tiff(tiff_file(layout, [&](uint32_t x, uint32_t, uint32_t, uint32_t) {
          return static_cast<double>(c.values[x]);
        }));
    ASSERT_TRUE(decoded.raw) << c.what;
    EXPECT_EQ(decoded.raw->pixels, c.gray) << c.what;
    EXPECT_EQ(decoded.raw->ceiling, 65535u) << c.what;
  }
  // Negative values, values above 65535, NaN and infinity are each refused, even though the other
  // pixel, 0.5, is in range.
  for (const float outside : {-1.0f, 65536.0f, NAN, INFINITY}) {
    TiffLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.bits = 32;
    layout.sample_format = SAMPLEFORMAT_IEEEFP;
    const auto file = tiff_file(layout, [&](uint32_t x, uint32_t, uint32_t, uint32_t) {
      return x == 0 ? 0.5 : static_cast<double>(outside);
    });
    EXPECT_NE(refusal_of(file).find("float values outside 0..65535"), std::string::npos) << outside;
  }
}

TEST(TiffDecoding, TheCeilingIsMaxSampleValueWhenTheFileGivesOneAndTheDataKeepsBelowIt) {
  struct Case {
    const char* what;
    std::optional<uint16_t> max_sample_value;
    uint32_t brightest;
    uint32_t ceiling;
  };
  const Case cases[] = {
      {"no MaxSampleValue", std::nullopt, 4095, 65535},
      {"12-bit data", 4095, 4095, 4095},
      {"14-bit data", 16383, 16000, 16383},
      {"a pixel above the stated value: the statement is wrong", 4095, 4096, 65535},
      {"the full range", 65535, 65535, 65535},
      {"zero", 0, 0, 65535},
  };
  for (const Case& c : cases) {
    TiffLayout layout;
    layout.max_sample_value = c.max_sample_value;
    // The brightest value sits at (3, 2), and the modulo keeps every other pixel within
    // 0..brightest. The ceiling can therefore depend only on the stated MaxSampleValue and that
    // one pixel.
    const auto value = [&](uint32_t x, uint32_t y, uint32_t, uint32_t) {
      return x == 3 && y == 2 ? c.brightest : (x * 7 + y) % (c.brightest + 1);
    };
    const DecodedTiff decoded = decode_tiff(tiff_file(layout, value));
    ASSERT_TRUE(decoded.raw) << c.what;
    EXPECT_EQ(decoded.raw->ceiling, c.ceiling) << c.what;
    // The brightest pixel keeps its value even when it exceeds the stated MaxSampleValue, so
    // nothing is clipped to a wrong ceiling.
    EXPECT_EQ(decoded.raw->pixels[2 * layout.width + 3], c.brightest) << c.what;
  }
}

TEST(TiffDecoding, EightBitFilesGiveThePixelsOfTheSameOpaquePng) {
  struct Case {
    const char* what;
    std::vector<uint16_t> extra;
    uint16_t colours;
    uint8_t png_colour_type;
  };
  // An extra sample (alpha) is left out, as the window leaves it out.
  const Case cases[] = {
      {"gray", {}, 1, 0},
      {"RGB", {}, 3, 2},
      {"RGB and alpha", {EXTRASAMPLE_UNASSALPHA}, 3, 2},
      {"gray and premultiplied alpha", {EXTRASAMPLE_ASSOCALPHA}, 1, 0},
  };
  for (const Case& c : cases) {
    for (const uint32_t tile : {0u, 16u}) {
      TiffLayout layout;
      layout.bits = 8;
      layout.colours = c.colours;
      layout.extra_samples = c.extra;
      layout.tile = tile;
      layout.compression = COMPRESSION_LZW;
      const auto value = [](uint32_t x, uint32_t y, uint32_t s, uint32_t) {
        return static_cast<double>((x * 37 + y * 11 + s * 101) % 256);
      };
      // The PNG rows get the same samples, colour by colour, but never the extra one. Its pixels
      // match the TIFF's only if the TIFF decoder drops that sample.
      std::vector<std::vector<uint8_t>> rows(layout.height);
      for (uint32_t y = 0; y < layout.height; ++y) {
        for (uint32_t x = 0; x < layout.width; ++x) {
          for (uint32_t s = 0; s < c.colours; ++s)
            rows[y].push_back(static_cast<uint8_t>(value(x, y, s, 0)));
        }
      }
      const auto png = png_file(layout.width, layout.height, 8, c.png_colour_type, rows);
      const auto tiff = tiff_file(layout, value);
      const std::string what = std::string(c.what) + (tile != 0 ? ", tiles" : ", strips");
      // Both decoders get the same allow_gray, so the gray flag and the pixel bytes must agree
      // whether or not gray output is allowed.
      for (const bool allow_gray : {true, false}) {
        const DecodedTiff decoded = decode_tiff(tiff, 0, allow_gray);
        ASSERT_TRUE(decoded.image) << what;
        EXPECT_FALSE(decoded.raw) << what;
        const DecodedImage from_png = decode_image(png, allow_gray);
        EXPECT_EQ(decoded.image->gray, from_png.gray) << what;
        EXPECT_EQ(decoded.image->pixels, from_png.pixels) << what;
      }
      // Through the file-level entry too: an 8-bit TIFF is no raw scan.
      const DecodedFile file = decode_file(tiff);
      EXPECT_FALSE(file.raw) << what;
      EXPECT_EQ(file.image.pixels, decode_image(png).pixels) << what;
    }
  }
}

// decode_tiff counts pages from 0, but its message counts from 1: asking for index 3 of a
// three-page file reports "not a page 4".
TEST(TiffDecoding, AMultiPageFileGivesTheChosenPageAndItsCount) {
  TiffLayout layout;
  layout.pages = 3;
  layout.compression = COMPRESSION_ADOBE_DEFLATE;
  const auto file = tiff_file(layout, test_sample);
  for (uint32_t page = 0; page < 3; ++page) {
    const DecodedTiff decoded = decode_tiff(file, page);
    EXPECT_EQ(decoded.pages, 3u);
    ASSERT_TRUE(decoded.raw);
    EXPECT_EQ(decoded.raw->pixels, expected_gray(layout, page)) << page;
  }
  try {
    decode_tiff(file, 3);
    ADD_FAILURE() << "decoded a fourth page";
  } catch (const DecodeError& error) {
    EXPECT_STREQ(error.what(), "the TIFF file has 3 pages, not a page 4");
  }
}

TEST(TiffDecoding, RefusesWhatItDoesNotReadWithTheReason) {
  struct Case {
    const char* what;
    TiffLayout layout;
    const char* reason;
  };
  // Builds a default TiffLayout and applies one change, so each case differs from the default only
  // in what its lambda sets.
  auto layout = [](auto change) {
    TiffLayout l;
    change(l);
    return l;
  };
  const Case cases[] = {
      {"palette", layout([](TiffLayout& l) {
         l.bits = 8;
         l.photometric = PHOTOMETRIC_PALETTE;
       }),
       "palette (indexed colour) TIFF images are not supported"},
      {"CMYK", layout([](TiffLayout& l) {
         l.bits = 8;
         l.colours = 3;
         // Three colours plus one unspecified extra sample make the four samples of a CMYK pixel.
         l.extra_samples = {EXTRASAMPLE_UNSPECIFIED};
         l.photometric = PHOTOMETRIC_SEPARATED;
       }),
       "CMYK TIFF images are not supported"},
      {"1-bit", layout([](TiffLayout& l) { l.bits = 1; }),
       "1-bit (black and white) TIFF images are not supported"},
      {"signed", layout([](TiffLayout& l) { l.sample_format = SAMPLEFORMAT_INT; }),
       "signed integer samples"},
      {"32-bit integers", layout([](TiffLayout& l) { l.bits = 32; }),
       "32-bit gray TIFF images are not supported"},
      {"two extra samples", layout([](TiffLayout& l) {
         // On a gray image, two extra samples make three samples per pixel, the count the reason
         // names.
         l.extra_samples = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED};
       }),
       "3 samples a pixel for gray"},
      {"colour planes apart", layout([](TiffLayout& l) {
         l.colours = 3;
         l.planar = PLANARCONFIG_SEPARATE;
       }),
       "each colour in its own plane"},
      {"white is zero", layout([](TiffLayout& l) { l.photometric = PHOTOMETRIC_MINISWHITE; }),
       "white-is-zero gray"},
      {"JPEG compression", layout([](TiffLayout& l) {
         l.bits = 8;
         l.rows_per_strip = 16;
         l.compression = COMPRESSION_JPEG;
       }),
       "JPEG compression in TIFF files is not supported"},
  };
  for (const Case& c : cases) {
    // The pixel values do not matter: every case must be refused on its layout alone.
    const std::string reason = refusal_of(tiff_file(c.layout, [](auto...) { return 1.0; }));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

// A little-endian TIFF of one 16-bit gray directory with the given entries, each a tag, a type
// (3 SHORT, 4 LONG) and one value, and a next-directory offset.
struct Entry {
  // One directory entry: the tag, its TIFF field type, and the single value written with a count
  // of 1.
  uint16_t tag, type;
  uint32_t value;
};

// Writes an 8-byte little-endian header pointing at a directory at offset 8, then the entry count,
// 12 bytes per entry, the 4-byte next offset and data_bytes filler bytes. With gray_entries' nine
// entries the file is 8 + 2 + 108 + 4 + 64 = 186 bytes, so that strip's offset of 200 begins past
// the file's end.
std::vector<uint8_t> handmade_tiff(const std::vector<Entry>& entries, uint32_t next = 0,
                                   size_t data_bytes = 64) {
  std::vector<uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // Both writers emit the low byte first, as the "II" byte order in the header requires.
  auto u16 = [&](uint32_t v) {
    file.push_back(static_cast<uint8_t>(v));
    file.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    u16(e.tag);
    u16(e.type);
    u32(1);
    u32(e.value);
  }
  u32(next);
  // Filler bytes of value 7 follow the directory.
  file.resize(file.size() + data_bytes, 7);
  return file;
}

// The entries of a width × height 16-bit gray image in one strip of `bytes` at offset 200.
std::vector<Entry> gray_entries(uint32_t width, uint32_t height, uint32_t bytes) {
  // Width and height as LONG, 16 bits per sample, no compression, black-is-zero gray, one sample
  // per pixel, and rows per strip equal to the height, so a single strip at offset 200 with the
  // given byte count holds the whole image.
  return {{256, 4, width}, {257, 4, height}, {258, 3, 16},     {259, 3, 1},    {262, 3, 1},
          {273, 4, 200},   {277, 3, 1},      {278, 4, height}, {279, 4, bytes}};
}

TEST(TiffDecoding, HostileHeadersAreRefusedBeforeTheirSizesAreAllocated) {
  // A directory that names itself as the next one, and a chain longer than any real file.
  std::vector<uint8_t> chain;
  {
    // Each directory is 6 bytes: a zero entry count, then a next offset of 8 + (k + 1) × 6
    // pointing at the one after it. For example, 8 points to 14 and 14 points to 20. The final
    // directory's next offset is 0, so the chain ends properly but is longer than kMaxTiffPages.
    chain = {'I', 'I', 42, 0, 8, 0, 0, 0};
    for (uint32_t k = 0; k < kMaxTiffPages + 10; ++k) {
      const uint32_t next = 8 + (k + 1) * 6;
      chain.insert(chain.end(), {0, 0, static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                                 static_cast<uint8_t>(next >> 16), 0});
    }
    chain.insert(chain.end(), {0, 0, 0, 0, 0, 0});
  }
  // A 16 × 16 image declaring tiles of 65536 × 65536, with one tile at offset 200 of 512 bytes.
  // The tile size alone, not the data, must cause the refusal.
  std::vector<uint8_t> tile_entries_file = handmade_tiff({{256, 4, 16},
                                                          {257, 4, 16},
                                                          {258, 3, 16},
                                                          {259, 3, 1},
                                                          {262, 3, 1},
                                                          {322, 4, 1u << 16},
                                                          {323, 4, 1u << 16},
                                                          {324, 4, 200},
                                                          {325, 4, 512}});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  // In the BigTIFF case, a version of 43 in place of 42 marks the format. The 65535 × 65535 page
  // declares only 32 bytes of strip, so the size must be refused from the directory and not from
  // any allocation. The last three files hold a first directory offset of 0, one far past their 8
  // bytes, and no complete offset at all.
  const Case cases[] = {
      {"a directory that loops to itself", handmade_tiff(gray_entries(4, 4, 32), 8),
       "loops back on itself"},
      {"more pages than any file holds", chain, "more than 1024 pages"},
      {"BigTIFF, which the window does not read",
       std::vector<uint8_t>{'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "BigTIFF files are not supported"},
      {"a page of 65535 × 65535", handmade_tiff(gray_entries(65535, 65535, 32)),
       "the image of 65535×65535 pixels is too large to decode"},
      {"wider than 65535", handmade_tiff(gray_entries(70000, 1, 32)),
       "the image of 70000×1 pixels is too large to decode"},
      {"tiles of 65536 × 65536 for 16 × 16 pixels", tile_entries_file,
       "the TIFF file declares tiles that do not fit its image"},
      {"a strip that runs past the end of the file", handmade_tiff(gray_entries(64, 64, 8192)),
       "the TIFF file cannot be decoded: "},
      {"no directory at all", std::vector<uint8_t>{'I', 'I', 42, 0, 0, 0, 0, 0},
       "has no image directory"},
      {"a directory past the end", std::vector<uint8_t>{'M', 'M', 0, 42, 0x7F, 0, 0, 0},
       "first image directory is missing"},
      {"a header cut short", std::vector<uint8_t>{'I', 'I', 42, 0, 8}, "has no image directory"},
  };
  for (const Case& c : cases) {
    const std::string reason = refusal_of(c.file);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

// Deflate strips of 18 rows give several strips, each checked on both byte orders.
TEST(TiffDecoding, DamagedImageDataFailsInsteadOfGivingMadeUpPixels) {
  TiffLayout layout;
  layout.compression = COMPRESSION_ADOBE_DEFLATE;
  layout.rows_per_strip = 18;
  for (const bool big_endian : {false, true}) {
    layout.big_endian = big_endian;
    std::vector<uint8_t> file = tiff_file(layout, test_sample);
    // libtiff writes the directory after the data: the data is overwritten, the directory kept.
    const auto pages = tiff_pages(file);
    // std::get throws if tiff_pages holds its other alternative, so this also fails if the intact
    // file does not read as exactly one page.
    ASSERT_EQ(std::get<std::vector<TiffPageSize>>(pages).size(), 1u);
    // Bytes 16 to 47 come just after the 8-byte header, inside the compressed data. 0xFF there
    // must make decoding fail rather than produce pixels.
    for (size_t at = 16; at < 48; ++at) file[at] = 0xFF;
    const std::string reason = refusal_of(file);
    EXPECT_NE(reason.find("the TIFF file cannot be decoded"), std::string::npos) << reason;
  }
}

}  // namespace
}  // namespace quorvel::batch

namespace quorvel::batch {
namespace {

// The window's own TIFF fixtures, written by another encoder (libtiff's tiffcp from files made
// byte by byte: testdata/raw-scans/make_fixtures.py), read to the values the window reads.
std::vector<uint8_t> window_fixture(const std::string& name) {
  // Reads the whole fixture file from the repository's testdata, with no size limit passed.
  return read_file(std::string(QUORVEL_REPOSITORY) + "/testdata/raw-scans/" + name);
}

// The value the gray16 fixtures hold at (x, y), raised by 100 on each later page and wrapped mod
// 65536. For example, (1, 0) on page 0 is 1741 + 17 = 1758.
uint16_t fixture_gray16(uint32_t x, uint32_t y, uint32_t page = 0) {
  return static_cast<uint16_t>((x * 1741 + y * 2903 + 17 + page * 100) % 65536);
}

// Each of the three channels follows its own wrapped formula. The expected gray is their luma16,
// as the decoder combines them.
uint16_t fixture_rgb16_gray(uint32_t x, uint32_t y) {
  return luma16(static_cast<uint16_t>((x * 1741 + y * 2903) % 65536),
                static_cast<uint16_t>((x * 911 + y * 313 + 5000) % 65536),
                static_cast<uint16_t>((x * 3001 + y * 77 + 60000) % 65536));
}

// The 8-bit fixtures' value, wrapped mod 256. The rgb8 files reuse it for red and its complement
// for green.
uint8_t fixture_gray8(uint32_t x, uint32_t y) {
  return static_cast<uint8_t>((x * 7 + y * 13) % 256);
}

TEST(TiffDecoding, TheWindowsFixturesGiveTheValuesTheWindowReads) {
  constexpr uint32_t kWidth = 37, kHeight = 23;
  // ASSERT inside this lambda returns only from the lambda. The first wrong pixel ends the check
  // of that file, and the loop below goes on with the next one.
  const auto expect_raw = [&](const std::string& name, auto value, uint32_t ceiling) {
    const DecodedTiff decoded = decode_tiff(window_fixture(name));
    ASSERT_TRUE(decoded.raw) << name;
    ASSERT_EQ(decoded.raw->width, kWidth) << name;
    ASSERT_EQ(decoded.raw->height, kHeight) << name;
    EXPECT_EQ(decoded.raw->ceiling, ceiling) << name;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(decoded.raw->pixels[y * kWidth + x], value(x, y)) << name << " " << x << "," << y;
    }
  };
  const auto gray16 = [](uint32_t x, uint32_t y) { return fixture_gray16(x, y); };
  // The float files must decode to the same values as the integer ones. Unit fractions and counts
  // are therefore both checked against gray16 with ceiling 65535.
  for (const char* name :
       {"gray16.tif", "gray16-be.tif", "gray16-lzw.tif", "gray16-lzw-pred.tif",
        "gray16-be-zip-pred.tif", "gray16-packbits.tif", "gray16-be-lzw-pred-tiles.tif",
        "gray16-packbits-tiles.tif", "gray16-zip-tiles.tif", "float-unit.tif", "float-counts.tif",
        "float-counts-be-zip.tif"}) {
    expect_raw(name, gray16, 65535);
  }
  for (const char* name : {"rgb16.tif", "rgba16.tif", "rgb16-be-zip-pred-tiles.tif",
                           "rgb16-packbits.tif", "rgb16-lzw-pred.tif"}) {
    expect_raw(name, fixture_rgb16_gray, 65535);
  }
  // Values taken mod 4096 stay at or below 4095, so the file's stated ceiling of 4095 is kept.
  expect_raw(
      "gray12-max4095.tif",
      [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(fixture_gray16(x, y) % 4096); },
      4095);
  // A gray 8-bit image holds one byte per pixel, indexed by i. The RGB files below hold four bytes
  // per pixel, indexed by i × 4.
  for (const char* name : {"gray8.tif", "gray8-lzw-pred.tif"}) {
    const DecodedTiff decoded = decode_tiff(window_fixture(name));
    ASSERT_TRUE(decoded.image) << name;
    ASSERT_TRUE(decoded.image->gray) << name;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i)
      ASSERT_EQ(decoded.image->pixels[i], fixture_gray8(i % kWidth, i / kWidth))
          << name << " " << i;
  }
  for (const char* name : {"rgb8.tif", "rgb8-be-packbits-tiles.tif"}) {
    const DecodedTiff decoded = decode_tiff(window_fixture(name));
    ASSERT_TRUE(decoded.image) << name;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
      const uint32_t x = i % kWidth, y = i / kWidth;
      const uint8_t* p = &decoded.image->pixels[i * 4];
      // Blue is the column index and alpha is 255, because the decoded image is opaque.
      ASSERT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}),
                (std::vector<uint8_t>{fixture_gray8(x, y),
                                      static_cast<uint8_t>(255 - fixture_gray8(x, y)),
                                      static_cast<uint8_t>(x), 255}))
          << name << " " << x << "," << y;
    }
  }
  const auto pages = window_fixture("gray16-3pages.tif");
  // The three pages differ in size, so each page is indexed by the width it decodes to, not by
  // kWidth.
  const std::pair<uint32_t, uint32_t> sizes[] = {{37, 23}, {20, 11}, {9, 30}};
  for (uint32_t page = 0; page < 3; ++page) {
    const DecodedTiff decoded = decode_tiff(pages, page);
    EXPECT_EQ(decoded.pages, 3u);
    ASSERT_TRUE(decoded.raw);
    ASSERT_EQ(decoded.raw->width, sizes[page].first);
    ASSERT_EQ(decoded.raw->height, sizes[page].second);
    for (uint32_t i = 0; i < decoded.raw->pixels.size(); ++i) {
      ASSERT_EQ(decoded.raw->pixels[i],
                fixture_gray16(i % decoded.raw->width, i / decoded.raw->width, page))
          << page << " " << i;
    }
  }
  // A negative float file from the other encoder is refused with the same reason as the negative
  // values built in this file.
  EXPECT_NE(refusal_of(window_fixture("float-negative.tif")).find("float values outside"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel::batch
