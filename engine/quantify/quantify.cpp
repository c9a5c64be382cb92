#include "quantify/quantify.h"

#include "memory/byte_histogram.h"
#include "memory/pixel_sums.h"
#include "memory/work_buffer.h"
#include "quantify/log10.h"
#include "quantify/roi_geometry.h"
#include "rolling_ball/rolling_ball.h"

namespace tw {
namespace {

// The arithmetic of each depth. Bytes keep the binary32 rules they were built with: sums of
// up to 2^32 bytes, whose binary32 rounding the results have always carried. 16-bit sums
// reach 2^40 (4096² pixels of 65535), so every value is worked out in binary64 from the exact
// integer counts and sums and rounded once to binary32 when it is written; a binary64 sum of
// binary32 surface values, added in a fixed order, is the same in every build.
template <typename Pixel>
struct Depth;
template <>
struct Depth<uint8_t> {
  using Real = float;
};
template <>
struct Depth<uint16_t> {
  using Real = double;
};

template <typename Real>
struct DiscTotals {
  uint64_t pixels = 0;     // N
  uint64_t sum = 0;        // S
  uint64_t saturated = 0;  // K, pixels at the ceiling (light dots) or at 0 (dark dots)
  Real surface_sum = 0;
};

// Where the rolling-ball surface under a pixel lies: a whole surface (`columns` null), or a
// plane holding only the columns the ROIs reach (rolling_ball.h, SurfaceColumns). A disc's
// run of pixels lies within one run of the plane's columns.
struct SurfaceView {
  const float* values;
  uint64_t stride;
  const SurfaceColumns* columns;

  const float* at(uint64_t y, uint32_t x) const {
    return values + y * stride + (columns == nullptr ? x : columns->index(x));
  }
};

// `ceiling` is the instrument's largest value: 255 for bytes.
template <typename Pixel>
struct Image {
  const Pixel* gray;
  uint32_t width, height, ceiling;
  bool has_pixels() const { return width != 0 && height != 0; }
};

// A pixel is saturated where the signal runs out of range: at the ceiling for light dots,
// at 0 for dark ones.
template <typename Pixel>
uint64_t saturated_pixels(const Pixel* values, uint64_t length, Polarity polarity,
                          uint32_t ceiling) {
  return polarity == Polarity::kDarkOnLight ? count_of_zero(values, length)
                                            : count_at_least(values, length, ceiling);
}

// N, S and K over the disc and, with a surface, its values added in walking order: rows top
// to bottom, each row's run left to right.
template <typename Pixel, typename Real = typename Depth<Pixel>::Real>
DiscTotals<Real> measure_disc(const Image<Pixel>& image, const RoiSpec& roi, Polarity polarity,
                              const SurfaceView* surface) {
  DiscTotals<Real> totals;
  if (!image.has_pixels()) return totals;
  const RoiShape shape(roi.radius);
  const ScanWindow window = scan_window(roi.cx, roi.cy, roi.radius, image.width, image.height);
  walk_rows(window, roi.cy, [&](uint64_t y, float dy_squared) {
    const ColumnRun run = columns_within(window, roi.cx, dy_squared, shape.r_squared);
    if (run.empty()) return;
    const uint64_t length = run.last - run.first + 1;
    const Pixel* values = image.gray + y * image.width + run.first;
    totals.pixels += length;
    totals.sum += sum_of_pixels(values, length);
    totals.saturated += saturated_pixels(values, length, polarity, image.ceiling);
    if (surface == nullptr) return;
    const float* under = surface->at(y, run.first);
    for (uint64_t i = 0; i < length; ++i) totals.surface_sum += under[i];
  });
  return totals;
}

// Calls visit(values, length) for each run of the ring r² < d² ≤ (r + r)², rows top to
// bottom, the part left of the disc before the part right of it.
template <typename Pixel, typename Visit>
void walk_ring(const Image<Pixel>& image, const RoiSpec& roi, Visit&& visit) {
  const RoiShape shape(roi.radius);
  const ScanWindow window =
      scan_window(roi.cx, roi.cy, shape.outer_reach, image.width, image.height);
  walk_rows(window, roi.cy, [&](uint64_t y, float dy_squared) {
    const RingRow ring = ring_row(window, roi.cx, dy_squared, shape);
    const Pixel* row = image.gray + y * image.width;
    if (!ring.left.empty()) visit(row + ring.left.first, ring.left.last - ring.left.first + 1);
    if (!ring.right.empty()) visit(row + ring.right.first, ring.right.last - ring.right.first + 1);
  });
}

// The median of `count` values from their values at sorted positions: the middle one, or
// the mean of the two middle ones in the depth's arithmetic.
template <typename Real, typename ValueAt>
Real median(uint64_t count, ValueAt&& value_at) {
  if (count % 2 == 1) return static_cast<Real>(value_at((count - 1) / 2));
  const Real a = static_cast<Real>(value_at(count / 2 - 1));
  const Real b = static_cast<Real>(value_at(count / 2));
  return (a + b) * static_cast<Real>(0.5);
}

// Median of the ring's gray values; 0 for an empty ring. The values are bytes, so counting
// them gives the sorted order without sorting.
float ring_median(const Image<uint8_t>& image, const RoiSpec& roi) {
  if (!image.has_pixels()) return 0.0f;
  HistogramBuilder counts;
  uint64_t count = 0;
  walk_ring(image, roi, [&](const uint8_t* values, uint64_t length) {
    counts.add(values, length);
    count += length;
  });
  if (count == 0) return 0.0f;
  const Histogram ring = counts.histogram();
  return median<float>(count, [&](uint64_t position) {
    uint64_t seen = 0;
    for (uint32_t value = 0;; ++value) {
      seen += ring.bins[value];
      if (seen > position) return value;
    }
  });
}

// The same median of 16-bit values, in two rounds of counting with 256 bins each: the high
// bytes of the whole ring give the high byte of the value at a position and its rank among
// the values that share it; the low bytes of just those values then give the rest. The one
// walk of the ring that counts the high bytes keeps its values in working memory, where the
// low bytes are counted; when none can be had, the ring is walked again for them, to the
// same answer. The two middle values nearly always share their high byte, and the low bytes
// counted for one are kept for the other.
class RingOrder16 {
 public:
  RingOrder16(const Image<uint16_t>& image, const RoiSpec& roi)
      : image_(image), roi_(roi), kept_(window_area(image, roi)) {
    uint32_t partial[4][256] = {};
    uint16_t* kept = kept_.ok() ? kept_.data() : nullptr;
    uint64_t count = 0;
    walk_ring(image_, roi_, [&](const uint16_t* values, uint64_t length) {
      count_high_bytes(partial, values, length);
      if (kept != nullptr) __builtin_memcpy(kept + count, values, length * sizeof(uint16_t));
      count += length;
    });
    count_ = count;
    for (uint32_t b = 0; b < 256; ++b) {
      high_[b] = uint64_t{partial[0][b]} + partial[1][b] + partial[2][b] + partial[3][b];
    }
  }

  uint64_t count() const { return count_; }

  uint32_t value_at(uint64_t position) {
    uint32_t high = 0;
    uint64_t below = 0;  // values with a smaller high byte
    while (below + high_[high] <= position) below += high_[high++];
    if (high != low_of_) count_low_bytes(high);
    uint64_t seen = below;
    for (uint32_t low = 0;; ++low) {
      seen += low_[low];
      if (seen > position) return high << 8 | low;
    }
  }

 private:
  // The ring lies within its search window, so the window's pixels bound what is kept.
  static uint64_t window_area(const Image<uint16_t>& image, const RoiSpec& roi) {
    if (!image.has_pixels()) return 0;
    const ScanWindow window =
        scan_window(roi.cx, roi.cy, RoiShape(roi.radius).outer_reach, image.width, image.height);
    if (window.empty()) return 0;
    return (window.last_row - window.first_row + 1) *
           (window.last_column - window.first_column + 1);
  }

  // Four partial tables, so that runs of equal bytes do not wait on one counter. 32-bit
  // counts suffice: a ring holds fewer than 2^32 pixels of one image.
  static void count_high_bytes(uint32_t (&partial)[4][256], const uint16_t* values,
                               uint64_t length) {
    uint64_t i = 0;
    for (; i + 4 <= length; i += 4) {
      ++partial[0][values[i] >> 8];
      ++partial[1][values[i + 1] >> 8];
      ++partial[2][values[i + 2] >> 8];
      ++partial[3][values[i + 3] >> 8];
    }
    for (; i < length; ++i) ++partial[0][values[i] >> 8];
  }

  // One table: only the values of one high byte reach its first 256 bins, and their low
  // bytes vary. The others are counted past them, in a bin that is not read, so that which
  // values match takes no branch.
  static void count_low_bytes_of(uint32_t high, uint32_t (&bins)[257], const uint16_t* values,
                                 uint64_t length) {
    for (uint64_t i = 0; i < length; ++i) {
      const uint32_t value = values[i];
      ++bins[value >> 8 == high ? value & 255 : 256];
    }
  }

  void count_low_bytes(uint32_t high) {
    uint32_t bins[257] = {};
    if (kept_.ok()) {
      count_low_bytes_of(high, bins, kept_.data(), count_);
    } else {
      walk_ring(image_, roi_, [&](const uint16_t* values, uint64_t length) {
        count_low_bytes_of(high, bins, values, length);
      });
    }
    for (uint32_t b = 0; b < 256; ++b) low_[b] = bins[b];
    low_of_ = high;
  }

  const Image<uint16_t>& image_;
  const RoiSpec& roi_;
  WorkBuffer<uint16_t> kept_;  // the ring's values in walking order, when it could be had
  uint64_t count_ = 0;
  uint64_t high_[256] = {};
  uint64_t low_[256] = {};
  uint32_t low_of_ = 256;  // the high byte whose low bytes low_ counts; 256: none yet
};

double ring_median(const Image<uint16_t>& image, const RoiSpec& roi) {
  if (!image.has_pixels()) return 0.0;
  RingOrder16 ring(image, roi);
  if (ring.count() == 0) return 0.0;
  return median<double>(ring.count(), [&](uint64_t position) { return ring.value_at(position); });
}

float rounded(float value) { return value; }
float rounded(double value) { return static_cast<float>(value); }

// log10 of a quotient at most the ceiling over the smallest positive mean, rounded to
// binary32 from the depth's own arithmetic.
float log10_rounded(float x) { return log10_binary32(x); }
float log10_rounded(double x) { return log10_to_binary32(x); }

template <typename Pixel, typename Real = typename Depth<Pixel>::Real>
RoiMeasurement measure(const Image<Pixel>& image, const RoiSpec& roi, const QuantOptions& options,
                       const SurfaceView* surface) {
  const DiscTotals<Real> disc = measure_disc(image, roi, options.polarity, surface);
  const Real n = static_cast<Real>(disc.pixels);
  const Real s = static_cast<Real>(disc.sum);
  const Real k = static_cast<Real>(disc.saturated);
  const bool empty = disc.pixels == 0;

  const Real mean = empty ? Real{0} : s / n;
  const Real saturated_percent = empty ? Real{0} : (k * Real{100}) / n;
  Real background = 0;
  switch (options.background_method) {
    case BackgroundMethod::kAnnularRing: background = ring_median(image, roi); break;
    case BackgroundMethod::kRollingBall: background = empty ? Real{0} : disc.surface_sum / n; break;
    case BackgroundMethod::kNone: background = 0; break;
  }
  Real corrected =
      options.polarity == Polarity::kDarkOnLight ? background - mean : mean - background;
  if (!(corrected >= 0)) corrected = 0;  // negative or NaN

  RoiMeasurement m{};
  m.id = roi.id;
  m.mean = rounded(mean);
  m.integrated_density = rounded(empty ? Real{0} : mean * n);
  m.background = rounded(background);
  m.corrected = rounded(corrected);
  m.saturated_percent = rounded(saturated_percent);
  m.raw_int_den = rounded(s);
  m.ctcf = rounded(s - n * background);
  m.saturated = m.saturated_percent >= options.saturation_warn_percent;
  m.od = __builtin_nanf("");
  if (options.quant_mode == QuantMode::kOpticalDensity && mean > 0) {
    // Optical density against the image's full scale: the ceiling.
    const float density = log10_rounded(static_cast<Real>(image.ceiling) / mean);
    m.od = density > 0.0f ? density : 0.0f;
  }
  return m;
}

bool surface_part(const Image<uint8_t>& image, uint32_t radius, bool invert,
                  const SurfacePart& part, const SurfaceColumns& columns, float* plane) {
  return rolling_ball_surface(image.gray, image.width, image.height, radius, invert, part, columns,
                              plane);
}

bool surface_part(const Image<uint16_t>& image, uint32_t radius, bool invert,
                  const SurfacePart& part, const SurfaceColumns& columns, float* plane) {
  return rolling_ball_surface(image.gray, image.width, image.height, image.ceiling, radius, invert,
                              part, columns, plane);
}

// The rows and columns the ROI discs can reach, as sorted spans that do not touch: the part
// of the rolling-ball surface the measurement reads.
class DiscFootprint {
 public:
  DiscFootprint(uint32_t width, uint32_t height, const RoiSpec* rois, uint64_t count)
      : row_marks_(uint64_t{height} + 1),
        column_marks_(uint64_t{width} + 1),
        rows_(uint64_t{height} / 2 + 1),
        columns_(uint64_t{width} / 2 + 1) {
    if (!ok()) return;
    for (uint64_t i = 0; i <= height; ++i) row_marks_[i] = 0;
    for (uint64_t i = 0; i <= width; ++i) column_marks_[i] = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const ScanWindow w = scan_window(rois[i].cx, rois[i].cy, rois[i].radius, width, height);
      if (w.empty()) continue;
      // Counts of windows starting and ending at each index; they wrap harmlessly, since
      // the running sums stay below 2^32.
      ++row_marks_[w.first_row];
      --row_marks_[w.last_row + 1];
      ++column_marks_[w.first_column];
      --column_marks_[w.last_column + 1];
    }
    part_ = {rows_.data(), spans(row_marks_.data(), height, rows_.data()), columns_.data(),
             spans(column_marks_.data(), width, columns_.data())};
  }

  bool ok() const { return row_marks_.ok() && column_marks_.ok() && rows_.ok() && columns_.ok(); }
  bool empty() const { return part_.row_count == 0 || part_.column_count == 0; }
  const SurfacePart& part() const { return part_; }

 private:
  static uint32_t spans(const uint32_t* marks, uint32_t size, Span* out) {
    uint32_t count = 0, covering = 0;
    for (uint32_t i = 0; i < size; ++i) {
      const bool was_covered = covering != 0;
      covering += marks[i];
      if (covering != 0 && !was_covered) out[count++] = {i, size};
      if (covering == 0 && was_covered) out[count - 1].end = i;
    }
    return count;
  }

  WorkBuffer<uint32_t> row_marks_, column_marks_;
  WorkBuffer<Span> rows_, columns_;
  SurfacePart part_{nullptr, 0, nullptr, 0};
};

// Every ROI in list order, then each one's share of the strongest corrected signal, from the
// corrected values as written.
template <typename Pixel, typename Real = typename Depth<Pixel>::Real>
void measure_all(const Image<Pixel>& image, const RoiSpec* rois, uint64_t count,
                 const QuantOptions& options, const SurfaceView* surface, RoiMeasurement* results) {
  float strongest = 0.0f;  // Cmax
  for (uint64_t i = 0; i < count; ++i) {
    results[i] = measure(image, rois[i], options, surface);
    if (results[i].corrected > strongest) strongest = results[i].corrected;
  }
  if (strongest > 0.0f) {
    for (uint64_t i = 0; i < count; ++i) {
      results[i].relative_percent = rounded((static_cast<Real>(results[i].corrected) * Real{100}) /
                                            static_cast<Real>(strongest));
    }
  }
}

// The surface is built once for all ROIs, and only where some ROI's disc can read it: its
// plane holds the columns the discs reach (and their neighbours) in every row, not the whole
// image.
template <typename Pixel>
bool measure_computing_surface(const Image<Pixel>& image, const RoiSpec* rois, uint64_t count,
                               const QuantOptions& options, RoiMeasurement* results) {
  if (count == 0) return true;
  const bool rolling = options.background_method == BackgroundMethod::kRollingBall;
  if (!rolling || !image.has_pixels()) {
    measure_all(image, rois, count, options, nullptr, results);
    return true;
  }
  const uint32_t width = image.width, height = image.height;
  const DiscFootprint footprint(width, height, rois, count);
  if (!footprint.ok()) return false;
  const SurfaceColumns columns(footprint.part(), width);
  if (!columns.ok()) return false;
  // No disc reaches a pixel: no surface value is read.
  WorkBuffer<float> plane(footprint.empty() ? 0 : uint64_t{height} * columns.count());
  if (!footprint.empty()) {
    const bool invert = options.polarity == Polarity::kDarkOnLight;
    if (!plane.ok() || !surface_part(image, options.rolling_ball_radius, invert, footprint.part(),
                                     columns, plane.data())) {
      return false;
    }
  }
  const SurfaceView view{plane.ok() ? plane.data() : nullptr, columns.count(), &columns};
  measure_all(image, rois, count, options, &view, results);
  return true;
}

}  // namespace

bool quantify_rois(const uint8_t* gray, uint32_t width, uint32_t height, const RoiSpec* rois,
                   uint64_t count, const QuantOptions& options, RoiMeasurement* results) {
  return measure_computing_surface(Image<uint8_t>{gray, width, height, 255}, rois, count, options,
                                   results);
}

void quantify_rois_on_surface(const uint8_t* gray, uint32_t width, uint32_t height,
                              const RoiSpec* rois, uint64_t count, const QuantOptions& options,
                              const float* surface, RoiMeasurement* results) {
  const Image<uint8_t> image{gray, width, height, 255};
  const SurfaceView view{surface, width, nullptr};
  measure_all(image, rois, count, options, image.has_pixels() ? &view : nullptr, results);
}

bool quantify_rois(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                   const RoiSpec* rois, uint64_t count, const QuantOptions& options,
                   RoiMeasurement* results) {
  return measure_computing_surface(Image<uint16_t>{gray, width, height, ceiling}, rois, count,
                                   options, results);
}

void quantify_rois_on_surface(const uint16_t* gray, uint32_t width, uint32_t height,
                              uint32_t ceiling, const RoiSpec* rois, uint64_t count,
                              const QuantOptions& options, const float* surface,
                              RoiMeasurement* results) {
  const Image<uint16_t> image{gray, width, height, ceiling};
  const SurfaceView view{surface, width, nullptr};
  measure_all(image, rois, count, options, image.has_pixels() ? &view : nullptr, results);
}

}  // namespace tw
