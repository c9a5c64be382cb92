#include "threshold/binarize.h"

#include "memory/work_buffer.h"
#include "threshold/threshold.h"

namespace tw {
namespace {

// Clamps with comparisons, so that a NaN passes through to the truncation.
float clamp_keeping_nan(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

void binarize_global(const uint8_t* smoothed, uint64_t count, uint32_t cutoff,
                     uint32_t polarity, uint8_t* mask) {
  if (polarity == 0) {
    for (uint64_t i = 0; i < count; ++i) mask[i] = smoothed[i] < cutoff ? 255 : 0;
  } else {
    for (uint64_t i = 0; i < count; ++i) mask[i] = smoothed[i] > cutoff ? 255 : 0;
  }
}

// Each pixel against the truncated mean m of the (2r + 1)² window around it, cut off at
// the image edges, from an integral image of 64-bit sums. The tests v < m − C and
// v > m + C are made without dividing: for whole numbers k ≥ 1, k ≤ sum div area exactly
// when k × area ≤ sum.
bool binarize_adaptive(const uint8_t* smoothed, uint32_t width, uint32_t height,
                       float sensitivity, uint32_t polarity, uint8_t* mask) {
  const uint64_t stride = uint64_t{width} + 1;
  WorkBuffer<uint64_t> integral(stride * (uint64_t{height} + 1));
  if (!integral.ok()) return false;
  uint64_t* sums = integral.data();
  for (uint64_t x = 0; x < stride; ++x) sums[x] = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = smoothed + uint64_t{y} * width;
    const uint64_t* above = sums + uint64_t{y} * stride;
    uint64_t* current = sums + (uint64_t{y} + 1) * stride;
    uint64_t row_sum = 0;
    current[0] = 0;
    for (uint32_t x = 0; x < width; ++x) {
      row_sum += row[x];
      current[x + 1] = above[x + 1] + row_sum;
    }
  }

  const int32_t constant = adaptive_constant(sensitivity);
  const uint32_t r = adaptive_radius(width, height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t y0 = y > r ? y - r : 0;
    const uint32_t y1 = height - y > r + 1 ? y + r + 1 : height;
    const uint64_t* top = sums + uint64_t{y0} * stride;
    const uint64_t* bottom = sums + uint64_t{y1} * stride;
    const uint8_t* row = smoothed + uint64_t{y} * width;
    uint8_t* out = mask + uint64_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t x0 = x > r ? x - r : 0;
      const uint32_t x1 = width - x > r + 1 ? x + r + 1 : width;
      const uint64_t area = uint64_t{x1 - x0} * (y1 - y0);
      const uint64_t sum = top[x0] + bottom[x1] - top[x1] - bottom[x0];
      const int32_t v = row[x];
      bool foreground;
      if (polarity == 0) {
        foreground = uint64_t(v + constant + 1) * area <= sum;  // v < m − C
      } else {
        const int32_t above_constant = v - constant;  // v > m + C
        foreground = above_constant > 0 && uint64_t(above_constant) * area > sum;
      }
      out[x] = foreground ? 255 : 0;
    }
  }
  return true;
}

}  // namespace

uint32_t global_cutoff(uint32_t threshold, float sensitivity, uint32_t polarity) {
  const float offset = (1.0f - sensitivity) * 80.0f;
  const float t = static_cast<float>(threshold);
  const float cutoff = clamp_keeping_nan(polarity == 0 ? t - offset : offset + t, 1.0f, 254.0f);
  return cutoff == cutoff ? static_cast<uint32_t>(cutoff) : 0;
}

int32_t adaptive_constant(float sensitivity) {
  const float constant = clamp_keeping_nan((1.3f - sensitivity) * 12.0f, 2.0f, 40.0f);
  return constant == constant ? static_cast<int32_t>(constant) : 0;
}

uint32_t adaptive_radius(uint32_t width, uint32_t height) {
  const uint32_t longer = width > height ? width : height;
  return longer / 16 > 8 ? longer / 16 : 8;
}

Binarization binarize(const uint8_t* smoothed, uint32_t width, uint32_t height,
                      float sensitivity, uint32_t polarity, uint32_t method, uint8_t* mask) {
  if (method == kAdaptive) {
    return binarize_adaptive(smoothed, width, height, sensitivity, polarity, mask)
               ? Binarization::kAdaptive
               : Binarization::kFailed;
  }
  const uint64_t count = uint64_t{width} * height;
  const uint32_t threshold = global_threshold(method, histogram_of(smoothed, count));
  binarize_global(smoothed, count, global_cutoff(threshold, sensitivity, polarity), polarity,
                  mask);
  return Binarization::kGlobal;
}

}  // namespace tw
