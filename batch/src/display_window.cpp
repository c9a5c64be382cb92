#include "display_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "script_numbers.h"

namespace quorvel::batch {
namespace {

// The share of pixels left out at each end.
constexpr double kTail = 0.001;

uint32_t value_with_rank(const std::vector<uint64_t>& histogram, double rank) {
  uint64_t seen = 0;
  for (uint32_t v = 0; v < histogram.size(); ++v) {
    seen += histogram[v];
    if (static_cast<double>(seen) >= rank) return v;
  }
  return 65535;
}

}  // namespace

DisplayWindow automatic_display_window(const Gray16Image& raw) {
  std::vector<uint64_t> histogram(65536);
  for (const uint16_t v : raw.pixels) ++histogram[v];
  const auto total = static_cast<double>(raw.pixels.size());
  const uint32_t black = value_with_rank(histogram, std::max(1.0, std::ceil(total * kTail)));
  const uint32_t white = value_with_rank(histogram, std::max(1.0, std::ceil(total * (1 - kTail))));
  const uint32_t valid_black = std::min<uint32_t>(black, 65534);
  return {static_cast<uint16_t>(valid_black),
          static_cast<uint16_t>(white > valid_black ? white : valid_black + 1)};
}

DecodedImage display_rendering(const Gray16Image& raw, DisplayWindow window) {
  // One level per 16-bit value: the picture costs a look-up a pixel.
  std::vector<uint8_t> levels(65536);
  const double scale = 255.0 / (static_cast<double>(window.white) - window.black);
  for (uint32_t v = 0; v < levels.size(); ++v) {
    const double level = script_round((static_cast<double>(v) - window.black) * scale);
    levels[v] = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
  }
  DecodedImage picture{raw.width, raw.height, std::vector<uint8_t>(raw.pixels.size()), true};
  std::transform(raw.pixels.begin(), raw.pixels.end(), picture.pixels.begin(),
                 [&](uint16_t v) { return levels[v]; });
  return picture;
}

}  // namespace quorvel::batch
