#include "grayscale/grayscale.h"

namespace tw {

void rgba_to_gray(const uint8_t* rgba, uint64_t pixel_count, uint8_t* gray) {
  for (uint64_t i = 0; i < pixel_count; ++i) {
    const uint8_t* p = rgba + 4 * i;
    uint32_t weighted = 299u * p[0] + 587u * p[1] + 114u * p[2] + 500u;
    gray[i] = static_cast<uint8_t>(weighted / 1000u);
  }
}

uint32_t polarity_code(const uint8_t* gray, uint32_t width, uint32_t height) {
  uint32_t shorter = width < height ? width : height;
  uint32_t band = shorter / 10 > 1 ? shorter / 10 : 1;
  uint64_t border_sum = 0, border_count = 0, interior_sum = 0, interior_count = 0;
  for (uint32_t y = 0; y < height; ++y) {
    bool border_row = y < band || y >= height - band;
    const uint8_t* row = gray + uint64_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      if (border_row || x < band || x >= width - band) {
        border_sum += row[x];
        ++border_count;
      } else {
        interior_sum += row[x];
        ++interior_count;
      }
    }
  }
  uint64_t border_mean = border_sum / border_count;
  uint64_t interior_mean = interior_count == 0 ? 0 : interior_sum / interior_count;
  return border_mean <= interior_mean ? 1u : 0u;
}

}  // namespace tw
