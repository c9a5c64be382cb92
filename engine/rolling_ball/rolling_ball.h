#pragma once
// The rolling-ball background surface of a gray image: every pixel's background is the
// lowest image value plus squared distance ÷ (2R) over the whole image, found by a row pass
// and a column pass of the parabolic lower envelope, then smoothed by a 3 × 3 mean. With the
// invert flag the image is turned over first and the surface turned back after, so that the
// surface hangs from a light membrane over dark dots instead of resting under light ones.
//
// A caller that reads only part of the surface (the ROIs of a quantification) can ask for
// that part: every row still takes part in the row pass, but only the columns the part
// needs go through the column pass and the smoothing, with exactly the values the whole
// surface would have there.
#include <stdint.h>

namespace tw {

// Rows or columns first ≤ i < end.
struct Span {
  uint32_t first, end;
};

// The pixels whose row lies in one of `rows` and whose column lies in one of `columns`; each
// list is sorted, its spans disjoint and not touching.
struct SurfacePart {
  const Span* rows;
  uint32_t row_count;
  const Span* columns;
  uint32_t column_count;
};

// The two envelope passes alone: the working image (gray values, or 255 − them with
// `invert`) replaced by its separable parabolic lower envelope, not smoothed and not turned
// back, in the given columns (the rest holds the row pass). radius ≥ 1. False when working
// memory could not be obtained.
bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                           bool invert, const Span* columns, uint32_t column_count, float* plane);

// Writes the surface's width × height binary32 values into `surface`, row-major. False when
// working memory could not be obtained (the surface is then unspecified).
bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, float* surface);

// The same values, but only in `part`; the rest of `surface` is unspecified.
bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, const SurfacePart& part, float* surface);

// The surface of a 16-bit image by the same rules and the same binary32 arithmetic, inverted
// against the instrument's ceiling where 8-bit images are inverted against 255 (the values
// and the surface are whole numbers below 2^16 apart from the parabolas' fractions, which
// binary32 still holds to 2^-7).
bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, float* surface);
bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, const SurfacePart& part, float* surface);

}  // namespace tw
