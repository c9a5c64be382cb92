#pragma once
// Automatic dot detection: smoothing, binarization, 3 × 3 opening, 4-connected components,
// and the filters that keep round components of a plausible size.
#include <stdint.h>

#include "grayscale/polarity.h"
#include "memory/work_buffer.h"
#include "threshold/threshold.h"

namespace tw {

struct Dot {
  float cx, cy;  // centroid, pixel centres at whole coordinates
  float radius;  // radius of the disc of equal area
};

struct DotList {
  bool ok = false;  // false: working memory could not be had
  uint32_t count = 0;
  WorkBuffer<Dot> dots{0};
};

// An image less than 3 pixels wide or high has no dots.
DotList detect_dots(const uint8_t* gray, uint32_t width, uint32_t height, float sensitivity,
                    Polarity polarity, ThresholdMethod method);

// Detection in a 16-bit image whose instrument reaches `ceiling`: the same steps on its 8-bit
// view (grayscale/eight_bit_view.h), since the thresholds, the sensitivity offset and the
// adaptive constant are rules in 8-bit gray levels, and a 256-bin histogram of the full range
// is what the global thresholds are defined on. The dots are positions, which need no more.
DotList detect_dots(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                    float sensitivity, Polarity polarity, ThresholdMethod method);

// The filter constants of each kind of binarization.
struct DotFilter {
  uint64_t min_area;
  float min_circularity;
};
inline constexpr DotFilter kGlobalFilter{50, 0.7f};
inline constexpr DotFilter kAdaptiveFilter{30, 0.55f};

// (area × 4π) / (boundary × boundary) in binary32. Not bounded by 1: a filled digital
// disc scores about 1.26.
float circularity(uint64_t area, uint64_t boundary);

}  // namespace tw
