#include "raw_scan_values.h"

#include <algorithm>
#include <cmath>

#include "decode_error.h"
#include "script_numbers.h"

namespace quorvel::batch {

uint16_t luma16(uint16_t r, uint16_t g, uint16_t b) {
  // Compiled without contraction: each product and sum is rounded as written. The weights add
  // up to a hair above 1, so white could round past the range without the bound.
  const double value = script_round(0.299 * r + 0.587 * g + 0.114 * b);
  return static_cast<uint16_t>(std::min(value, 65535.0));
}

std::vector<uint16_t> float_gray_to_16(std::span<const float> values) {
  bool fractions = true;
  for (const float v : values) {
    if (!std::isfinite(v) || v < 0 || v > 65535) {
      throw DecodeError("float values outside 0..65535 (the scale cannot be measured)");
    }
    if (v > 1) fractions = false;
  }
  std::vector<uint16_t> gray(values.size());
  const double scale = fractions ? 65535.0 : 1.0;
  std::transform(values.begin(), values.end(), gray.begin(), [scale](float v) {
    return static_cast<uint16_t>(std::floor(static_cast<double>(v) * scale + 0.5));
  });
  return gray;
}

uint32_t raw_ceiling(unsigned bits_per_sample, bool floating, std::optional<uint32_t> declared,
                     uint16_t largest_value) {
  if (floating) return 65535;
  const uint32_t full = (uint32_t{1} << bits_per_sample) - 1;
  if (declared && *declared > 0 && *declared < full && largest_value <= *declared) {
    return *declared;
  }
  return full;
}

uint16_t largest_value(std::span<const uint16_t> values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace quorvel::batch
