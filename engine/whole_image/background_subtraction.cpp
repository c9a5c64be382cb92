#include "whole_image/background_subtraction.h"

#include "memory/work_buffer.h"
#include "rolling_ball/rolling_ball.h"

namespace tw {
namespace {

// d clamped to [0, 255], then rounded to the nearest whole number with halves away from zero;
// NaN gives 0.
uint8_t to_byte(float d) {
  if (!(d > 0.0f)) return 0;
  if (d > 255.0f) return 255;
  const float whole = __builtin_truncf(d);
  return static_cast<uint8_t>(d - whole >= 0.5f ? whole + 1.0f : whole);
}

}  // namespace

bool subtract_background(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                         uint8_t* out) {
  const uint64_t pixels = uint64_t{width} * height;
  if (radius == 0) {
    __builtin_memset(out, 0, pixels);
    return true;
  }
  WorkBuffer<float> surface(pixels);
  if (!surface.ok()) return false;
  if (!rolling_ball_surface(gray, width, height, radius, false, surface.data())) return false;
  for (uint64_t i = 0; i < pixels; ++i) {
    out[i] = to_byte(static_cast<float>(gray[i]) - surface[i]);
  }
  return true;
}

}  // namespace tw
