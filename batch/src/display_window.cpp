#include "display_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::batch {
namespace {

uint16_t value_at_rank(const std::vector<uint64_t>& histogram, uint64_t rank) {
  uint64_t below = 0;
  for (size_t v = 0; v < histogram.size(); ++v) {
    below += histogram[v];
    if (below > rank) return static_cast<uint16_t>(v);
  }
  return 65535;
}

}  // namespace

DisplayWindow automatic_display_window(const Gray16Image& raw) {
  if (raw.pixels.empty()) return {};
  std::vector<uint64_t> histogram(65536);
  for (const uint16_t v : raw.pixels) ++histogram[v];
  const auto last = static_cast<double>(raw.pixels.size() - 1);
  return {value_at_rank(histogram, static_cast<uint64_t>(std::floor(0.001 * last))),
          value_at_rank(histogram, static_cast<uint64_t>(std::floor(0.999 * last)))};
}

DecodedImage display_rendering(const Gray16Image& raw, DisplayWindow window) {
  // One entry per 16-bit value: the picture costs a look-up a pixel.
  std::vector<uint8_t> table(65536);
  const double span = static_cast<double>(window.white) - window.black;
  for (uint32_t v = 0; v < table.size(); ++v) {
    if (span <= 0) {
      table[v] = v >= window.white ? 255 : 0;
      continue;
    }
    const double scaled = std::round((static_cast<double>(v) - window.black) * 255.0 / span);
    table[v] = static_cast<uint8_t>(std::clamp(scaled, 0.0, 255.0));
  }
  DecodedImage picture{raw.width, raw.height, std::vector<uint8_t>(raw.pixels.size()), true};
  std::transform(raw.pixels.begin(), raw.pixels.end(), picture.pixels.begin(),
                 [&](uint16_t v) { return table[v]; });
  return picture;
}

}  // namespace quorvel::batch
