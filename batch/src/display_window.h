#pragma once
// A raw scan shown on an 8-bit screen: its values between a black and a white point spread
// linearly over 0..255. The points come from the data (the 0.1th and 99.9th percentiles), so
// that a few hot pixels or a clipped dot do not wash the picture out. Only pictures (figures)
// are drawn this way; every number is measured on the raw values.
#include <cstdint>

#include "images.h"

namespace quorvel::batch {

struct DisplayWindow {
  uint16_t black = 0;
  uint16_t white = 65535;
};

// The percentiles of the image's values, each the value at rank floor(q × (n − 1)) of the n
// values in ascending order.
DisplayWindow automatic_display_window(const Gray16Image& raw);

// An opaque gray picture: round((v − black) × 255 ÷ (white − black)), limited to 0..255; when
// white is not above black, 255 from white on and 0 below it.
DecodedImage display_rendering(const Gray16Image& raw, DisplayWindow window);

}  // namespace quorvel::batch
