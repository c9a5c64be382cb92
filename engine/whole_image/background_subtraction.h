#pragma once
// Rolling-ball background subtraction of a whole image: each pixel less the rolling-ball
// surface under it (never inverted: light structures on a dark background), rounded and
// clamped to a byte.
#include <stdint.h>

namespace tw {

// Writes width × height bytes into `out`, which must not overlap `gray`. A radius of 0
// subtracts the image from itself (all 0). False when working memory could not be obtained.
bool subtract_background(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                         uint8_t* out);

}  // namespace tw
