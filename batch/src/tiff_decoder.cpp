#include "tiff_decoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "decode_error.h"
#include "raw_scan_values.h"
#include "tiff_pages.h"

namespace quorvel::batch {
namespace {

// The bytes libtiff reads, through its client interface: it never opens a path itself.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  uint64_t offset = 0;
  std::string error;  // libtiff's first error message, empty while there is none
};

tmsize_t read_memory(thandle_t handle, void* out, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->offset >= file->bytes.size()) return 0;
  const uint64_t count =
      std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->offset);
  std::memcpy(out, file->bytes.data() + file->offset, count);
  file->offset += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t write_nothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek_memory(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->offset;
  if (whence == SEEK_END) base = file->bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file->offset = base + offset;
  return file->offset;
}

int close_nothing(thandle_t) { return 0; }
toff_t memory_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int map_nothing(thandle_t, void**, toff_t*) { return 0; }
void unmap_nothing(thandle_t, void*, toff_t) {}

// libtiff's messages go to the file being read, never to the terminal: an error fails the file
// with its words, a warning (an unknown tag, say) is nothing the user can act on.
int keep_error(TIFF*, void* user_data, const char* module, const char* format, va_list arguments) {
  auto* file = static_cast<MemoryFile*>(user_data);
  if (file->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    file->error = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
  }
  return 1;
}

int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The few messages libtiff gives before a file's own handlers exist would otherwise reach
// standard error.
void silence_global_handlers() {
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

// libtiff refuses to allocate more than this for one buffer, whatever a hostile file declares.
// No strip of a file within the size limit is larger, and the tables of strip and tile offsets
// of a page within the pixel limit are far smaller.
constexpr tmsize_t kMaxLibraryAllocation = kMaxRawScanFileBytes;
// A strip or tile may be larger than the image it belongs to (tiles overhang the edges), but
// never by more than this.
constexpr uint64_t kMinBlockAllowance = uint64_t{64} << 20;

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

[[noreturn]] void fail(const std::string& reason) { throw DecodeError(reason); }

[[noreturn]] void fail_reading(const MemoryFile& file) {
  fail("the TIFF file cannot be decoded: " +
       (file.error.empty() ? std::string("its image data is damaged") : file.error));
}

template <class Value>
Value field_or(TIFF* tiff, uint32_t tag, Value fallback) {
  Value value{};
  return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

std::string compression_name(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return "JPEG";
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return "fax (CCITT)";
    case COMPRESSION_LZMA: return "LZMA";
    case COMPRESSION_ZSTD: return "Zstandard";
    case COMPRESSION_WEBP: return "WebP";
    default: return "scheme " + std::to_string(compression);
  }
}

std::string photometric_name(uint16_t photometric) {
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE: return "white-is-zero gray";
    case PHOTOMETRIC_PALETTE: return "palette (indexed colour)";
    case PHOTOMETRIC_SEPARATED: return "CMYK";
    case PHOTOMETRIC_YCBCR: return "YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB: return "Lab colour";
    case PHOTOMETRIC_MASK: return "a transparency mask";
    default: return "photometric interpretation " + std::to_string(photometric);
  }
}

// What a page holds, as far as the decoding below needs it.
struct PageFormat {
  uint32_t width = 0, height = 0;
  unsigned colours = 1;       // 1 gray, 3 RGB
  unsigned samples = 1;       // per pixel, with an extra one (alpha or other) at the end
  unsigned sample_bytes = 1;  // 1, 2 or 4
  bool floating = false;
  std::optional<uint32_t> declared_ceiling;  // MaxSampleValue

  uint64_t pixel_bytes() const { return uint64_t{samples} * sample_bytes; }
};

PageFormat page_format(TIFF* tiff, uint64_t max_pixels) {
  PageFormat format;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &format.width) != 1 ||
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &format.height) != 1 || format.width == 0 ||
      format.height == 0) {
    fail("the TIFF image has no pixels");
  }
  if (const auto refusal = size_refusal(format.width, format.height, max_pixels)) fail(*refusal);

  const auto compression = field_or<uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  if (compression != COMPRESSION_NONE && compression != COMPRESSION_LZW &&
      compression != COMPRESSION_ADOBE_DEFLATE && compression != COMPRESSION_DEFLATE &&
      compression != COMPRESSION_PACKBITS) {
    fail(compression_name(compression) +
         " compression in TIFF files is not supported (uncompressed, LZW, Deflate and PackBits "
         "are)");
  }
  uint16_t photometric = 0;
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1) {
    fail("the TIFF file does not say whether it is gray or colour");
  }
  if (photometric == PHOTOMETRIC_MINISBLACK) {
    format.colours = 1;
  } else if (photometric == PHOTOMETRIC_RGB) {
    format.colours = 3;
  } else {
    fail(photometric_name(photometric) + " TIFF images are not supported (gray and RGB are)");
  }
  format.samples = field_or<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  if (format.samples < format.colours || format.samples > format.colours + 1) {
    fail("TIFF images with " + std::to_string(format.samples) + " samples a pixel for " +
         (format.colours == 1 ? "gray" : "RGB") +
         " are not supported (at most one extra sample, such as alpha)");
  }
  if (format.samples > 1 &&
      field_or<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != PLANARCONFIG_CONTIG) {
    fail("TIFF images that store each colour in its own plane are not supported");
  }
  const auto bits = field_or<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  const auto sample_format = field_or<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  const bool unsigned_integers =
      sample_format == SAMPLEFORMAT_UINT || sample_format == SAMPLEFORMAT_VOID;
  if (sample_format == SAMPLEFORMAT_IEEEFP && bits == 32 && format.colours == 1) {
    format.floating = true;
  } else if (sample_format == SAMPLEFORMAT_INT) {
    fail("TIFF images of signed integer samples are not supported");
  } else if (!unsigned_integers || (bits != 8 && bits != 16)) {
    if (bits == 1) fail("1-bit (black and white) TIFF images are not supported");
    fail(std::to_string(bits) + "-bit " +
         (sample_format == SAMPLEFORMAT_IEEEFP ? "floating-point " : "") +
         (format.colours == 1 ? "gray" : "RGB") +
         " TIFF images are not supported (8 and 16 bits, and 32-bit floating-point gray, are)");
  }
  format.sample_bytes = bits / 8;
  uint16_t max_sample = 0;
  if (TIFFGetField(tiff, TIFFTAG_MAXSAMPLEVALUE, &max_sample) == 1) {
    format.declared_ceiling = max_sample;
  }
  return format;
}

// Every row of the page, in pieces: `take(y, x, count, samples)` gets `count` pixels of row y
// from column x on. Strips and tiles are decoded one at a time into one reused buffer.
template <class Take>
void read_rows(TIFF* tiff, const PageFormat& format, MemoryFile& file, Take take) {
  const uint64_t image_bytes = format.pixel_bytes() * format.width * format.height;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const uint64_t block_bytes = tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  if (block_bytes == 0 || block_bytes > std::max(image_bytes, kMinBlockAllowance)) {
    if (!file.error.empty()) fail_reading(file);
    fail(std::string("the TIFF file declares ") + (tiled ? "tiles" : "strips") +
         " that do not fit its image");
  }
  std::vector<uint8_t> block(block_bytes);
  const uint64_t row_bytes = format.pixel_bytes() * format.width;
  if (!tiled) {
    uint32_t rows_per_strip = field_or<uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, format.height);
    rows_per_strip = std::clamp<uint32_t>(rows_per_strip, 1, format.height);
    for (uint32_t y = 0; y < format.height; y += rows_per_strip) {
      const uint32_t rows = std::min(rows_per_strip, format.height - y);
      const auto wanted = static_cast<tmsize_t>(row_bytes * rows);
      if (wanted > static_cast<tmsize_t>(block.size()) ||
          TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, 0), block.data(), wanted) !=
              wanted ||
          !file.error.empty()) {
        fail_reading(file);
      }
      for (uint32_t r = 0; r < rows; ++r) take(y + r, 0, format.width, &block[row_bytes * r]);
    }
    return;
  }
  uint32_t tile_width = 0, tile_height = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_height);
  if (tile_width == 0 || tile_height == 0 ||
      uint64_t{tile_width} * tile_height * format.pixel_bytes() != block_bytes) {
    fail("the TIFF file declares tiles that do not fit its image");
  }
  const uint64_t tile_row_bytes = format.pixel_bytes() * tile_width;
  for (uint32_t y = 0; y < format.height; y += tile_height) {
    for (uint32_t x = 0; x < format.width; x += tile_width) {
      const auto wanted = static_cast<tmsize_t>(block_bytes);
      if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, 0), block.data(), wanted) !=
              wanted ||
          !file.error.empty()) {
        fail_reading(file);
      }
      const uint32_t rows = std::min(tile_height, format.height - y);
      const uint32_t columns = std::min(tile_width, format.width - x);
      for (uint32_t r = 0; r < rows; ++r) take(y + r, x, columns, &block[tile_row_bytes * r]);
    }
  }
}

// 8-bit samples: the pixels a PNG of the same samples gives. An extra sample (alpha) is left
// out, as the window leaves it out: the image is opaque.
DecodedImage decode_8_bit(TIFF* tiff, const PageFormat& format, MemoryFile& file, bool allow_gray) {
  const bool gray = format.colours == 1;
  DecodedImage image{format.width, format.height, {}, gray && allow_gray};
  image.pixels.resize(uint64_t{format.width} * format.height * image.channels());
  const unsigned samples = format.samples;
  read_rows(tiff, format, file, [&](uint32_t y, uint32_t x, uint32_t count, const uint8_t* in) {
    uint8_t* out = &image.pixels[(uint64_t{y} * format.width + x) * image.channels()];
    for (uint32_t i = 0; i < count; ++i, in += samples) {
      if (image.gray) {
        *out++ = in[0];
        continue;
      }
      out[0] = in[0];
      out[1] = gray ? in[0] : in[1];
      out[2] = gray ? in[0] : in[2];
      out[3] = 255;
      out += 4;
    }
  });
  return image;
}

// 16-bit samples or floats: the values measured. An extra sample (alpha) is not used.
Gray16Image decode_raw(TIFF* tiff, const PageFormat& format, MemoryFile& file) {
  Gray16Image raw{format.width, format.height, {}, 65535};
  const uint64_t count = uint64_t{format.width} * format.height;
  if (format.floating) {
    std::vector<float> values(count);
    read_rows(tiff, format, file, [&](uint32_t y, uint32_t x, uint32_t n, const uint8_t* in) {
      for (uint32_t i = 0; i < n; ++i) {
        std::memcpy(&values[uint64_t{y} * format.width + x + i], in + uint64_t{i} * 4, 4);
      }
    });
    raw.pixels = float_gray_to_16(values);
    return raw;  // the ceiling of floating point is always the full range
  }
  raw.pixels.resize(count);
  const unsigned samples = format.samples;
  read_rows(tiff, format, file, [&](uint32_t y, uint32_t x, uint32_t n, const uint8_t* in) {
    uint16_t* out = &raw.pixels[uint64_t{y} * format.width + x];
    for (uint32_t i = 0; i < n; ++i, in += 2 * samples) {
      // libtiff hands out the samples in this machine's byte order, whatever the file's.
      uint16_t s[3];
      std::memcpy(s, in, 2 * format.colours);
      out[i] = format.colours == 1 ? s[0] : luma16(s[0], s[1], s[2]);
    }
  });
  raw.ceiling = raw_ceiling(16, false, format.declared_ceiling, largest_value(raw.pixels));
  return raw;
}

}  // namespace

DecodedTiff decode_tiff(std::span<const uint8_t> bytes, uint32_t page, bool allow_gray,
                        uint64_t max_pixels) {
  silence_global_handlers();
  // libtiff reads BigTIFF, but the window does not: a file is refused by both or by neither.
  if (has_tiff_signature(bytes) && (bytes[2] == 43 || bytes[3] == 43)) {
    fail("BigTIFF files are not supported");
  }
  const auto pages = tiff_pages(bytes);
  if (const auto* reason = std::get_if<std::string>(&pages)) fail(*reason);
  const auto& sizes = std::get<std::vector<TiffPageSize>>(pages);
  DecodedTiff decoded;
  decoded.pages = static_cast<uint32_t>(sizes.size());
  if (page >= decoded.pages) {
    fail("the TIFF file has " + std::to_string(decoded.pages) +
         (decoded.pages == 1 ? " page" : " pages") + ", not a page " + std::to_string(page + 1));
  }
  // Before libtiff reads the page: it sizes its tables of strips and tiles by it.
  if (const auto refusal = size_refusal(sizes[page].width, sizes[page].height, max_pixels)) {
    fail(*refusal);
  }

  MemoryFile file{bytes, 0, {}};
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_error, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignore_warning, &file);
  // "m": read through the functions above, never by mapping.
  const TiffHandle tiff(TIFFClientOpenExt("image", "rm", &file, read_memory, write_nothing,
                                          seek_memory, close_nothing, memory_size, map_nothing,
                                          unmap_nothing, options.get()));
  if (!tiff || !file.error.empty()) fail_reading(file);
  if (page != 0 &&
      (TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page)) != 1 || !file.error.empty())) {
    fail_reading(file);
  }
  const PageFormat format = page_format(tiff.get(), max_pixels);
  if (format.sample_bytes == 1) {
    decoded.image = decode_8_bit(tiff.get(), format, file, allow_gray);
  } else {
    decoded.raw = decode_raw(tiff.get(), format, file);
  }
  return decoded;
}

}  // namespace quorvel::batch
