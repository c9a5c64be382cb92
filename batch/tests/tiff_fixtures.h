#pragma once
// TIFF files built in the tests with libtiff, so that every layout the decoder must read
// (compression, byte order, strips or tiles, sample kinds, pages) is at hand without stored
// samples. libtiff writes them to a temporary file, whose bytes are answered.
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::batch::testing {

struct TiffLayout {
  uint32_t width = 20, height = 18;  // not a multiple of the tile size: tiles overhang
  uint16_t bits = 16;
  uint16_t colours = 1;  // 1 gray, 3 RGB
  uint16_t sample_format = SAMPLEFORMAT_UINT;
  std::optional<uint16_t> photometric;  // none: by the colours (min-is-black or RGB)
  std::vector<uint16_t> extra_samples;  // EXTRASAMPLE_* of each sample after the colours
  uint16_t compression = COMPRESSION_NONE;
  uint16_t predictor = PREDICTOR_NONE;  // horizontal differencing (2) with LZW or Deflate
  bool big_endian = false;
  uint32_t tile = 0;  // tile side (a multiple of 16), or 0 for strips
  uint32_t rows_per_strip = 5;
  std::optional<uint16_t> max_sample_value;
  uint32_t pages = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
};

// Sample s of pixel (x, y) on page p, as a number the sample type holds.
using SampleValue = std::function<double(uint32_t x, uint32_t y, uint32_t s, uint32_t page)>;

inline void put_sample(uint8_t* at, const TiffLayout& layout, double value) {
  if (layout.sample_format == SAMPLEFORMAT_IEEEFP) {
    const auto f = static_cast<float>(value);
    std::memcpy(at, &f, 4);
  } else if (layout.bits == 16) {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(at, &v, 2);
  } else if (layout.bits == 8) {
    *at = static_cast<uint8_t>(value);
  } else if (layout.bits == 32) {
    const auto v = static_cast<int32_t>(value);
    std::memcpy(at, &v, 4);
  }
}

inline std::vector<uint8_t> tiff_file(const TiffLayout& layout, const SampleValue& value) {
  std::string path = (std::filesystem::temp_directory_path() / "quorvel-tiff-XXXXXX").string();
  const int descriptor = mkstemp(path.data());
  if (descriptor < 0) throw std::runtime_error("no temporary file");
  close(descriptor);
  TIFF* tiff = TIFFOpen(path.c_str(), layout.big_endian ? "wb" : "wl");
  if (tiff == nullptr) throw std::runtime_error("libtiff cannot write " + path);
  const uint16_t samples = static_cast<uint16_t>(layout.colours + layout.extra_samples.size());
  // Whole bytes a pixel, or for 1-bit images the packed row.
  const uint64_t row_bytes = layout.bits < 8
                                 ? (uint64_t{layout.width} * samples * layout.bits + 7) / 8
                                 : uint64_t{layout.width} * samples * (layout.bits / 8);
  const uint32_t sample_bytes = std::max<uint32_t>(1, layout.bits / 8);
  for (uint32_t page = 0; page < layout.pages; ++page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sample_format);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.photometric.value_or(layout.colours == 3 ? PHOTOMETRIC_RGB
                                                                 : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.predictor != PREDICTOR_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    if (!layout.extra_samples.empty()) {
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(layout.extra_samples.size()),
                   layout.extra_samples.data());
    }
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
      // A gray ramp: without a colour map libtiff would read the file as gray.
      std::vector<uint16_t> map(size_t{1} << layout.bits);
      for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<uint16_t>(i * 65535 / (map.size() - 1));
      TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    }
    if (layout.max_sample_value) {
      TIFFSetField(tiff, TIFFTAG_MAXSAMPLEVALUE, *layout.max_sample_value);
    }
    if (layout.pages > 1) TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, layout.pages);
    if (layout.tile == 0) {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rows_per_strip);
      std::vector<uint8_t> row(row_bytes);
      for (uint32_t y = 0; y < layout.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < layout.width; ++x) {
          for (uint32_t s = 0; s < samples; ++s) {
            if (layout.bits == 1) {
              if (value(x, y, s, page) != 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
              continue;
            }
            put_sample(&row[(uint64_t{x} * samples + s) * sample_bytes], layout,
                       value(x, y, s, page));
          }
        }
        TIFFWriteScanline(tiff, row.data(), y, 0);
      }
    } else {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tile);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tile);
      std::vector<uint8_t> block(uint64_t{layout.tile} * layout.tile * samples * sample_bytes);
      for (uint32_t ty = 0; ty < layout.height; ty += layout.tile) {
        for (uint32_t tx = 0; tx < layout.width; tx += layout.tile) {
          std::fill(block.begin(), block.end(), 0);
          for (uint32_t y = ty; y < std::min(ty + layout.tile, layout.height); ++y) {
            for (uint32_t x = tx; x < std::min(tx + layout.tile, layout.width); ++x) {
              for (uint32_t s = 0; s < samples; ++s) {
                const uint64_t at =
                    ((uint64_t{y - ty} * layout.tile + (x - tx)) * samples + s) * sample_bytes;
                put_sample(&block[at], layout, value(x, y, s, page));
              }
            }
          }
          TIFFWriteTile(tiff, block.data(), tx, ty, 0, 0);
        }
      }
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

// A value every sample kind holds, different at each pixel, sample and page.
inline double test_sample(uint32_t x, uint32_t y, uint32_t s, uint32_t page) {
  return (x * 2903 + y * 7919 + s * 104729 + page * 3001) % 65536;
}

}  // namespace quorvel::batch::testing
