#pragma once
// The four global thresholds: each derives one threshold T from a 256-bin histogram.
#include <stdint.h>

#include "memory/byte_histogram.h"

namespace tw {

// Threshold method codes as they cross the boundary.
inline constexpr uint32_t kOtsu = 0, kTriangle = 1, kIsoData = 2, kLi = 3, kAdaptive = 4;

// The answer for nothing to threshold, and of tw_op_t for bad input.
inline constexpr uint32_t kNoThreshold = 128;

// Each answers T from 0 to 255. Triangle needs a histogram with at least one pixel.
uint32_t otsu_threshold(const Histogram& histogram);
uint32_t triangle_threshold(const Histogram& histogram);
uint32_t isodata_threshold(const Histogram& histogram);
uint32_t li_threshold(const Histogram& histogram);

// T of a global method code (0 to 3) over a non-empty histogram.
uint32_t global_threshold(uint32_t method, const Histogram& histogram);

}  // namespace tw
