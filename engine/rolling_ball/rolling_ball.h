#pragma once
// The rolling-ball background surface of a gray image: every pixel's background is the
// lowest image value plus squared distance ÷ (2R) over the whole image, found by a row pass
// and a column pass of the parabolic lower envelope, then smoothed by a 3 × 3 mean. With the
// invert flag the image is turned over first and the surface turned back after, so that the
// surface hangs from a light membrane over dark dots instead of resting under light ones.
//
// A caller that reads only part of the surface (the ROIs of a quantification) can ask for
// that part: every row still takes part in the row pass, but only the columns the part
// needs are kept, go through the column pass and the smoothing, with exactly the values the
// whole surface would have there. Its plane holds those columns alone, every row.
#include <stdint.h>

#include "memory/work_buffer.h"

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

// Where the surface of a part lies in a plane that holds only the columns the part needs: the
// part's columns widened by one on each side (the smoothing reads the neighbours), merged
// where they touch, laid side by side in every row. A plane of height × count() binary32
// values, row-major. For the whole image it is the image's own layout.
class SurfaceColumns {
 public:
  SurfaceColumns(const SurfacePart& part, uint32_t width);
  bool ok() const { return ok_; }
  // Values in each row of the plane.
  uint32_t count() const { return count_; }
  // Where column x lies in a row of the plane, for x in or next to one of the part's columns.
  // Columns of one widened span lie side by side: column x + 1 is at index(x) + 1.
  uint32_t index(uint32_t x) const { return index_[x]; }
  // The widened spans, in order.
  uint32_t span_count() const { return span_count_; }
  Span span(uint32_t i) const { return spans_[i]; }

 private:
  WorkBuffer<uint32_t> index_;
  WorkBuffer<Span> spans_;
  uint32_t span_count_ = 0;
  uint32_t count_ = 0;
  bool ok_ = false;
};

// The two envelope passes alone: the working image (gray values, or 255 − them with
// `invert`) replaced by its separable parabolic lower envelope, not smoothed and not turned
// back, in the given columns (the rest holds the row pass). radius ≥ 1. False when working
// memory could not be obtained.
bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                           bool invert, const Span* columns, uint32_t column_count, float* plane);

// Writes the surface's width × height binary32 values into `surface`, row-major. The surface
// is built where it is written, with working memory of a few rows and columns; false, having
// written nothing, when even that could not be obtained.
bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, float* surface);

// The same values, but only in `part`, written to a plane laid out by `columns` (made for this
// part and width); the rest of the plane is unspecified. False, having written nothing, when
// working memory could not be obtained.
bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, const SurfacePart& part, const SurfaceColumns& columns,
                          float* plane);

// The surface of a 16-bit image by the same rules and the same binary32 arithmetic, inverted
// against the instrument's ceiling where 8-bit images are inverted against 255 (the values
// and the surface are whole numbers below 2^16 apart from the parabolas' fractions, which
// binary32 still holds to 2^-7).
bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, float* surface);
bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, const SurfacePart& part,
                          const SurfaceColumns& columns, float* plane);

}  // namespace tw
