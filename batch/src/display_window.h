#pragma once
// A raw scan shown on an 8-bit screen: its values between a black and a white point spread
// linearly over 0..255, as the window shows it. The points come from the data (the 0.1th and
// 99.9th percentiles), so that a few hot pixels or a clipped dot do not wash the picture out.
// Only pictures (figures) are drawn this way; every number is measured on the raw values.
#include <cstdint>

#include "images.h"

namespace quorvel::batch {

struct DisplayWindow {
  uint16_t black = 0;
  uint16_t white = 65535;  // always above black
};

// Black at the smallest value with at least max(1, ceil(0.001 n)) of the n pixels at or below
// it, white likewise with ceil(0.999 n); a window of one value is widened to two (white one
// above black, black at most 65534).
DisplayWindow automatic_display_window(const Gray16Image& raw);

// An opaque gray picture: round((v − black) × (255 ÷ (white − black))), halves up, limited to
// 0..255.
DecodedImage display_rendering(const Gray16Image& raw, DisplayWindow window);

}  // namespace quorvel::batch
