#include "png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "decode_error.h"
#include "raw_scan_values.h"

namespace quorvel::batch {
namespace {

struct ReadState {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
  char message[256] = "";
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (length > state->bytes.size() - state->offset) png_error(png, "the file ends early");
  std::memcpy(out, state->bytes.data() + state->offset, length);
  state->offset += length;
}

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message, sizeof state->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back into this function; nothing with a destructor is
// created between the jump's setting and its target, and the pixel buffer is owned outside.
bool read_png(ReadState& state, bool allow_gray, DecodedImage& image,
              std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, read_bytes);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);

  const png_byte color_type = png_get_color_type(png, info);
  const png_byte bit_depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Gray without transparency is opaque gray: kept as one byte a pixel.
  image.gray = allow_gray && color_type == PNG_COLOR_TYPE_GRAY && !transparency;
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  // Both web views keep the high byte of a 16-bit sample (no rounding).
  if (bit_depth == 16) png_set_strip_16(png);
  if (!image.gray) {
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect when the image has alpha
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  const uint64_t row_bytes = uint64_t{image.width} * image.channels();
  if (png_get_rowbytes(png, info) != row_bytes) png_error(png, "unexpected row size");
  image.pixels.resize(row_bytes * image.height);
  rows.resize(image.height);
  for (uint32_t y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + row_bytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The ceiling an sBIT chunk declares (2^n − 1 for its n significant bits), if it has one.
std::optional<uint32_t> declared_ceiling(png_structp png, png_infop info, bool colour) {
  png_color_8p bits = nullptr;
  if (png_get_sBIT(png, info, &bits) == 0 || bits == nullptr) return std::nullopt;
  const unsigned n = colour ? std::max({bits->red, bits->green, bits->blue}) : bits->gray;
  if (n == 0 || n > 16) return std::nullopt;
  return (uint32_t{1} << n) - 1;
}

// As read_png: libpng's errors jump back here, and the buffers are owned outside.
bool read_png_16_bit(ReadState& state, Gray16Image& image,
                     std::optional<uint32_t>& declared_ceiling_value,
                     std::vector<uint16_t>& samples, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, read_bytes);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);
  if (png_get_bit_depth(png, info) != 16) png_error(png, "not a 16-bit image");
  const png_byte color_type = png_get_color_type(png, info);
  const bool colour = (color_type & PNG_COLOR_MASK_COLOR) != 0;
  declared_ceiling_value = declared_ceiling(png, info, colour);
  if ((color_type & PNG_COLOR_MASK_ALPHA) != 0) png_set_strip_alpha(png);
  png_set_swap(png);  // the file's big-endian samples to this machine's order
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  const unsigned channels = colour ? 3 : 1;
  const uint64_t row_samples = uint64_t{image.width} * channels;
  if (png_get_rowbytes(png, info) != row_samples * 2) png_error(png, "unexpected row size");
  samples.resize(row_samples * image.height);
  rows.resize(image.height);
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(samples.data() + row_samples * y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Gray16Image decode_png_16_bit(std::span<const uint8_t> bytes) {
  ReadState state{bytes};
  Gray16Image image;
  std::optional<uint32_t> declared;
  std::vector<uint16_t> samples;
  std::vector<png_bytep> rows;
  if (!read_png_16_bit(state, image, declared, samples, rows)) {
    throw DecodeError(std::string("the PNG file cannot be decoded: ") +
                      (state.message[0] != '\0' ? state.message : "out of memory"));
  }
  if (samples.size() == uint64_t{image.width} * image.height) {
    image.pixels = std::move(samples);
  } else {
    image.pixels.resize(uint64_t{image.width} * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
      image.pixels[i] = luma16(samples[3 * i], samples[3 * i + 1], samples[3 * i + 2]);
  }
  image.ceiling = raw_ceiling(16, false, declared, largest_value(image.pixels));
  return image;
}

DecodedImage decode_png(std::span<const uint8_t> bytes, bool allow_gray) {
  ReadState state{bytes};
  DecodedImage image;
  std::vector<png_bytep> rows;
  if (!read_png(state, allow_gray, image, rows)) {
    throw DecodeError(std::string("the PNG file cannot be decoded: ") +
                      (state.message[0] != '\0' ? state.message : "out of memory"));
  }
  return image;
}

}  // namespace quorvel::batch
