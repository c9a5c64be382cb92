#include "workspace_gray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "script_numbers.h"

namespace quorvel::batch {
namespace {

// The conversion of one colour, exactly as the window writes it. This file is compiled without
// contraction, so the two products and the sums are each rounded as written.
uint8_t luma(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>(script_round(0.299 * r + 0.587 * g + 0.114 * b));
}

bool is_gray(const uint8_t* pixel) { return pixel[0] == pixel[1] && pixel[1] == pixel[2]; }

bool is_identity(const std::array<uint8_t, 256>& table) {
  for (int v = 0; v < 256; ++v) {
    if (table[v] != v) return false;
  }
  return true;
}

}  // namespace

GrayImage workspace_luma(const DecodedImage& image) {
  // Gray pixels, the common case for blots, take their value from a table of the same formula.
  static const std::array<uint8_t, 256> gray_table = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
      table[v] = luma(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
    }
    return table;
  }();
  if (image.gray) {
    // The formula gives every gray its own value back, but that is checked, not assumed.
    GrayImage gray{image.width, image.height, image.pixels};
    if (!is_identity(gray_table)) {
      for (uint8_t& value : gray.pixels) value = gray_table[value];
    }
    return gray;
  }
  GrayImage gray{image.width, image.height, {}};
  const uint64_t count = uint64_t{image.width} * image.height;
  gray.pixels.resize(count);
  const uint8_t* pixel = image.pixels.data();
  for (uint64_t i = 0; i < count; ++i, pixel += 4) {
    gray.pixels[i] = is_gray(pixel) ? gray_table[pixel[0]] : luma(pixel[0], pixel[1], pixel[2]);
  }
  return gray;
}

namespace {

template <class Image>
Polarity border_band_polarity_of(const Image& gray) {
  const uint32_t width = gray.width;
  const uint32_t height = gray.height;
  const uint32_t band = static_cast<uint32_t>(std::floor(0.1 * std::min(width, height)));
  // Sums of up to 2^32 values of 65535 stay exact in 64-bit integers, and in doubles for the
  // means (below 2^53).
  uint64_t border_sum = 0, border_count = 0, interior_sum = 0, interior_count = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row = gray.pixels.data() + uint64_t{y} * width;
    if (y < band || y >= height - band) {
      for (uint32_t x = 0; x < width; ++x) border_sum += row[x];
      border_count += width;
      continue;
    }
    // The band is at most a tenth of the width, so the three stretches do not overlap.
    for (uint32_t x = 0; x < band; ++x) border_sum += row[x];
    for (uint32_t x = band; x < width - band; ++x) interior_sum += row[x];
    for (uint32_t x = width - band; x < width; ++x) border_sum += row[x];
    border_count += 2 * uint64_t{band};
    interior_count += width - 2 * band;
  }
  // A part without pixels has no mean, and the comparison then answers light-on-dark.
  if (border_count == 0 || interior_count == 0) return Polarity::kLightOnDark;
  const double border_mean = static_cast<double>(border_sum) / static_cast<double>(border_count);
  const double interior_mean =
      static_cast<double>(interior_sum) / static_cast<double>(interior_count);
  return border_mean > interior_mean ? Polarity::kDarkOnLight : Polarity::kLightOnDark;
}

}  // namespace

Polarity border_band_polarity(const GrayImage& gray) { return border_band_polarity_of(gray); }

Polarity border_band_polarity(const Gray16Image& gray) { return border_band_polarity_of(gray); }

}  // namespace quorvel::batch
