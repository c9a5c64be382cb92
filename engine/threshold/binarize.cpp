#include "threshold/binarize.h"

#include "memory/words.h"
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

// Unsigned per-byte x < y over eight pixels of a word: the low seven bits are compared by
// a subtraction that cannot borrow across bytes, the top bits decide where they differ.
// Every byte of the answer is 0xFF (x < y) or 0.
uint64_t bytes_below(uint64_t x, uint64_t y) {
  const uint64_t low_at_least = (x | kHigh) - (y & ~kHigh);  // top bit: x mod 128 ≥ y mod 128
  const uint64_t below = ((~x & y) | (~(x ^ y) & ~low_at_least)) & kHigh;
  return spread_top_bits(below);
}

// Each pixel against the truncated mean m of the (2r + 1)² window around it, cut off at
// the image edges, from 64-bit sums. The tests v < m − C and v > m + C are made without
// dividing: for whole numbers k ≥ 1, k ≤ sum div area exactly when k × area ≤ sum, and
// k > sum div area exactly when k × area > sum.
//
// The sums are those of an integral image S, but only the band of it the window needs is
// ever held: columns[x] = S[y1][x] − S[y0][x], the window's rows summed per column boundary,
// is kept up to date as the window moves down, a row's prefix sums added as it enters and
// taken away as it leaves. Whole numbers, so the sums are exactly the integral image's. The
// rows that leave may already be overwritten (the mask may be the smoothed image itself), so
// the rows inside the window are kept in a ring of 2r + 2 rows.
bool binarize_adaptive(const uint8_t* smoothed, uint32_t width, uint32_t height, float sensitivity,
                       Polarity polarity, uint8_t* mask) {
  if (width == 0 || height == 0) return true;
  const uint64_t stride = uint64_t{width} + 1;
  const uint32_t r = adaptive_radius(width, height);
  const uint64_t ring_rows = 2 * uint64_t{r} + 2 < height ? 2 * uint64_t{r} + 2 : height;
  WorkBuffer<uint8_t> ring(ring_rows * width);
  WorkBuffer<uint64_t> column_sums(stride);
  if (!ring.ok() || !column_sums.ok()) return false;
  uint64_t* columns = column_sums.data();
  for (uint64_t x = 0; x < stride; ++x) columns[x] = 0;
  auto ring_row = [&](uint32_t y) { return ring.data() + (y % ring_rows) * width; };
  // Adds a row's prefix sums to the window's, or takes them away.
  auto add_row = [&](const uint8_t* row, bool add) {
    uint64_t row_sum = 0;
    for (uint32_t x = 0; x < width; ++x) {
      row_sum += row[x];
      columns[x + 1] = add ? columns[x + 1] + row_sum : columns[x + 1] - row_sum;
    }
  };
  uint32_t window_first = 0, window_end = 0;  // rows window_first … window_end − 1 are summed

  const int32_t constant = adaptive_constant(sensitivity);
  const bool dark = polarity == Polarity::kDarkOnLight;
  // k = v + C + 1 (dark-on-light) or v − C (light-on-dark); the pixel is foreground when
  // k × area ≤ sum, or when k > 0 and k × area > sum.
  auto foreground = [&](uint8_t v, uint64_t sum, uint64_t area) {
    const int32_t k = dark ? v + constant + 1 : v - constant;
    if (k <= 0) return false;
    return dark ? uint64_t(k) * area <= sum : uint64_t(k) * area > sum;
  };
  // Inside the image the window area is the same along a row, so the products k × area
  // come from a table of the 256 values, made again only when the area changes.
  uint64_t limit[256];
  uint64_t limit_area = ~uint64_t{0};
  auto make_limits = [&](uint64_t area) {
    for (int32_t value = 0; value < 256; ++value) {
      const int32_t k = dark ? value + constant + 1 : value - constant;
      // A k ≤ 0 never qualifies: dark-on-light cannot have one; light-on-dark gets a
      // limit of 0, which no sum is below.
      limit[value] = k > 0 ? uint64_t(k) * area : 0;
    }
    limit_area = area;
  };
  // Columns whose window reaches neither side of the image.
  const uint32_t inner_first = r < width ? r : width;
  const uint32_t inner_end = width > 2 * uint64_t{r} + 1 ? width - r - 1 : inner_first;
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t y0 = y > r ? y - r : 0;
    const uint32_t y1 = height - y > r + 1 ? y + r + 1 : height;
    // Rows leave before rows enter, so the ring never holds more than 2r + 1 of them.
    for (; window_first < y0; ++window_first) add_row(ring_row(window_first), false);
    for (; window_end < y1; ++window_end) {
      const uint8_t* row = smoothed + uint64_t{window_end} * width;
      __builtin_memcpy(ring_row(window_end), row, width);
      add_row(row, true);
    }
    const uint8_t* row = smoothed + uint64_t{y} * width;
    uint8_t* out = mask + uint64_t{y} * width;
    const uint64_t rows = y1 - y0;
    auto edge_pixel = [&](uint32_t x) {
      const uint32_t x0 = x > r ? x - r : 0;
      const uint32_t x1 = width - x > r + 1 ? x + r + 1 : width;
      out[x] = foreground(row[x], columns[x1] - columns[x0], (x1 - x0) * rows) ? 255 : 0;
    };
    for (uint32_t x = 0; x < inner_first; ++x) edge_pixel(x);
    const uint64_t inner_area = (2 * uint64_t{r} + 1) * rows;
    if (inner_area != limit_area) make_limits(inner_area);
    if (dark) {
      for (uint32_t x = inner_first; x < inner_end; ++x) {
        out[x] = limit[row[x]] <= columns[x + r + 1] - columns[x - r] ? 255 : 0;
      }
    } else {
      for (uint32_t x = inner_first; x < inner_end; ++x) {
        out[x] = limit[row[x]] > columns[x + r + 1] - columns[x - r] ? 255 : 0;
      }
    }
    const uint32_t right_edge = inner_end > inner_first ? inner_end : inner_first;
    for (uint32_t x = right_edge; x < width; ++x) edge_pixel(x);
  }
  return true;
}

}  // namespace

void binarize_at_cutoff(const uint8_t* smoothed, uint64_t count, uint8_t cutoff, Polarity polarity,
                        uint8_t* mask) {
  const bool dark = polarity == Polarity::kDarkOnLight;
  const uint64_t cutoffs = 0x0101010101010101ull * cutoff;
  uint64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint64_t pixels = load8(smoothed + i);
    store8(mask + i, dark ? bytes_below(pixels, cutoffs) : bytes_below(cutoffs, pixels));
  }
  for (; i < count; ++i) {
    mask[i] = (dark ? smoothed[i] < cutoff : smoothed[i] > cutoff) ? 255 : 0;
  }
}

uint32_t global_cutoff(uint32_t threshold, float sensitivity, Polarity polarity) {
  const float offset = (1.0f - sensitivity) * 80.0f;
  const float t = static_cast<float>(threshold);
  const bool dark = polarity == Polarity::kDarkOnLight;
  const float cutoff = clamp_keeping_nan(dark ? t - offset : offset + t, 1.0f, 254.0f);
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

Binarization binarize(const uint8_t* smoothed, uint32_t width, uint32_t height, float sensitivity,
                      Polarity polarity, ThresholdMethod method, uint8_t* mask) {
  if (method == ThresholdMethod::kAdaptive) {
    return binarize_adaptive(smoothed, width, height, sensitivity, polarity, mask)
               ? Binarization::kAdaptive
               : Binarization::kFailed;
  }
  const uint64_t count = uint64_t{width} * height;
  const uint32_t threshold = global_threshold(method, histogram_of(smoothed, count));
  binarize_at_cutoff(smoothed, count, global_cutoff(threshold, sensitivity, polarity), polarity,
                     mask);
  return Binarization::kGlobal;
}

}  // namespace tw
