#pragma once
// The rolling-ball background surface of a gray image: every pixel's background is the
// lowest image value plus squared distance ÷ (2R) over the whole image, found by a row pass
// and a column pass of the parabolic lower envelope, then smoothed by a 3 × 3 mean. With the
// invert flag the image is turned over first and the surface turned back after, so that the
// surface hangs from a light membrane over dark dots instead of resting under light ones.
#include <stdint.h>

namespace tw {

// The two envelope passes alone: the working image (gray values, or 255 − them with
// `invert`) replaced by its separable parabolic lower envelope, not smoothed and not turned
// back. radius ≥ 1. False when working memory could not be obtained.
bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height,
                           uint32_t radius, bool invert, float* plane);

// Writes width × height binary32 values into `surface`, row-major. False when working memory
// could not be obtained (the surface is then unspecified).
bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height,
                          uint32_t radius, bool invert, float* surface);

}  // namespace tw
