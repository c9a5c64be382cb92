#pragma once
#include <stdint.h>

#include "grayscale/polarity.h"

namespace tw {

// Gray value of each RGBA pixel: (299 R + 587 G + 114 B + 500) div 1000, exact in integers,
// so halves round up. Alpha is ignored. The module reads the whole range ahead before
// converting it, so a large image is best converted a stretch at a time.
void rgba_to_gray(const uint8_t* rgba, uint64_t pixel_count, uint8_t* gray);

// 32 KiB of RGBA, which fit the first-level cache beside their 8 KiB of gray values.
inline constexpr uint64_t kGrayStretchPixels = 8192;

// Dark-on-light when the mean of the border band is above the mean of the interior, else
// light-on-dark. The band is a tenth of the shorter side, at least one pixel; both means are
// truncating integer means, the interior's 0 when it is empty. The image has pixels.
Polarity image_polarity(const uint8_t* gray, uint32_t width, uint32_t height);

// The same rule over 16-bit values. It compares two means of one image, so it needs no
// ceiling.
Polarity image_polarity(const uint16_t* gray, uint32_t width, uint32_t height);

}  // namespace tw
