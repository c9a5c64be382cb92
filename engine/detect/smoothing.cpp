#include "detect/smoothing.h"

#include "memory/work_buffer.h"

namespace tw {
namespace {

uint8_t binomial(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  return static_cast<uint8_t>((a + 4 * b + 6 * c + 4 * d + e + 8) >> 4);
}

// One row smoothed horizontally; `padded` has room for width + 4 bytes.
void smooth_row(const uint8_t* row, uint32_t width, uint8_t* padded, uint8_t* out) {
  padded[0] = padded[1] = row[0];
  __builtin_memcpy(padded + 2, row, width);
  padded[width + 2] = padded[width + 3] = row[width - 1];
  for (uint32_t x = 0; x < width; ++x) {
    out[x] = binomial(padded[x], padded[x + 1], padded[x + 2], padded[x + 3], padded[x + 4]);
  }
}

}  // namespace

bool smooth_binomial5(const uint8_t* gray, uint32_t width, uint32_t height, uint8_t* smoothed) {
  if (width == 0 || height == 0) return true;
  // Five horizontally smoothed rows in a ring (row number mod 5), and the padded input row.
  const uint64_t row_bytes = uint64_t{width} + 4;
  WorkBuffer<uint8_t> rows(6 * row_bytes);
  if (!rows.ok()) return false;
  uint8_t* padded = rows.data() + 5 * row_bytes;
  auto ring = [&](uint32_t y) { return rows.data() + (y % 5) * row_bytes; };
  auto clamp_row = [&](int64_t y) {
    return static_cast<uint32_t>(y < 0 ? 0 : y >= height ? height - 1 : y);
  };

  uint32_t rows_done = 0;  // horizontal rows 0 .. rows_done − 1 are in the ring
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t needed = clamp_row(int64_t{y} + 2);
    for (; rows_done <= needed; ++rows_done) {
      smooth_row(gray + uint64_t{rows_done} * width, width, padded, ring(rows_done));
    }
    const uint8_t* r0 = ring(clamp_row(int64_t{y} - 2));
    const uint8_t* r1 = ring(clamp_row(int64_t{y} - 1));
    const uint8_t* r2 = ring(y);
    const uint8_t* r3 = ring(clamp_row(int64_t{y} + 1));
    const uint8_t* r4 = ring(needed);
    uint8_t* out = smoothed + uint64_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) out[x] = binomial(r0[x], r1[x], r2[x], r3[x], r4[x]);
  }
  return true;
}

}  // namespace tw
