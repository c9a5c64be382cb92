#pragma once
// The 5-tap binomial smoothing (1 4 6 4 1)/16 that detection applies before thresholding.
#include <stdint.h>

namespace tw {

// Smooths `gray` into `smoothed` (both width × height bytes, not overlapping): a horizontal
// pass, rounded to bytes, then a vertical pass over those bytes. Columns and rows outside
// the image repeat the nearest edge. Each pass is (p₋₂ + 4p₋₁ + 6p₀ + 4p₊₁ + p₊₂ + 8) div 16,
// which is exactly the binary32 sum of the sixteenths rounded half away from zero: every
// such sum is a multiple of 1/16 below 256 and so exact in binary32.
// Answers false, having written nothing, when working memory cannot be had.
bool smooth_binomial5(const uint8_t* gray, uint32_t width, uint32_t height, uint8_t* smoothed);

}  // namespace tw
