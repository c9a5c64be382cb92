#include "rolling_ball/rolling_ball.h"

#include "memory/work_buffer.h"
#include "rolling_ball/envelope_batch.h"
#include "rolling_ball/lower_envelope.h"

namespace tw {
namespace {

// Columns are gathered this many at a time: two 64-byte lines of the plane per row when they
// are adjacent. Walking down a column touches a new page on every row of a wide plane, so
// each visit should carry as many columns as the block buffer holds comfortably in cache.
constexpr uint32_t kColumnBlock = 32;

uint32_t min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Envelopes of lines of one length, four at a time; lines too long for the batch's tables
// take the sequential routine, which gives the same values.
class LineEnvelopes {
 public:
  LineEnvelopes(uint32_t length, Parabola parabola)
      : length_(length),
        parabola_(parabola),
        batch_(batched() ? length : 0, parabola),
        apex_(batched() ? 0 : length),
        boundary_(batched() ? 0 : uint64_t{length} + 1),
        apex_key_(apex_.size()),
        apex_value_(apex_.size()) {}

  bool ok() const {
    return batched() ? batch_.ok()
                     : apex_.ok() && boundary_.ok() && apex_key_.ok() && apex_value_.ok();
  }

  void run(float* const* lines, uint32_t count) {
    if (batched()) {
      batch_.run(lines, count);
      return;
    }
    const EnvelopeScratch scratch{apex_.data(), boundary_.data(), apex_key_.data(),
                                  apex_value_.data()};
    for (uint32_t j = 0; j < count; ++j) lower_envelope(lines[j], length_, parabola_, scratch);
  }

 private:
  bool batched() const { return length_ <= EnvelopeBatch::kLongestLine; }

  uint32_t length_;
  Parabola parabola_;
  EnvelopeBatch batch_;
  WorkBuffer<uint32_t> apex_;
  WorkBuffer<float> boundary_, apex_key_, apex_value_;
};

// Lines of the column block lie a little more than `height` apart: a power-of-two distance
// would put the same sample of every line in the same cache set.
uint64_t block_stride(uint32_t height) { return uint64_t{height} + 16; }

// Everything the two passes and the smoothing work in besides the plane, taken before any of
// them writes, so that a surface that cannot have it leaves its plane as it was. Rows are
// worked on aside, a batch at a time, when the plane does not hold every column.
struct Workspace {
  Workspace(uint32_t width, uint32_t height, Parabola parabola, bool rows_aside)
      : rows(width, parabola),
        columns(height, parabola),
        block(kColumnBlock * block_stride(height)),
        lines(rows_aside ? uint64_t{EnvelopeBatch::kLines} * width : 0),
        previous(width),
        current(width) {}

  bool ok() const {
    return rows.ok() && columns.ok() && block.ok() && (lines.size() == 0 || lines.ok()) &&
           previous.ok() && current.ok();
  }

  LineEnvelopes rows, columns;
  WorkBuffer<float> block, lines, previous, current;
};

// The working image (gray values, or full scale − them when inverted) replaced row by row with
// the envelope of each row, kept in the plane's columns. The turning is done in integers,
// where it is exact; a 16-bit value above its ceiling turns negative, which the envelope takes
// as it is.
template <typename Pixel>
void row_pass(const Pixel* gray, uint32_t width, uint32_t height, bool invert, int32_t full_scale,
              const SurfaceColumns& layout, Workspace& work, float* plane) {
  const bool aside = layout.count() != width;
  const uint64_t stride = layout.count();
  for (uint32_t y0 = 0; y0 < height; y0 += EnvelopeBatch::kLines) {
    const uint32_t count = min(height - y0, EnvelopeBatch::kLines);
    float* rows[EnvelopeBatch::kLines];
    for (uint32_t j = 0; j < count; ++j) {
      const uint64_t start = uint64_t{y0 + j} * width;
      rows[j] = aside ? work.lines.data() + uint64_t{j} * width : plane + start;
      for (uint32_t x = 0; x < width; ++x) {
        const int32_t value = gray[start + x];
        rows[j][x] = static_cast<float>(invert ? full_scale - value : value);
      }
    }
    work.rows.run(rows, count);
    if (!aside) continue;
    for (uint32_t j = 0; j < count; ++j) {
      float* kept = plane + uint64_t{y0 + j} * stride;
      for (uint32_t s = 0; s < layout.span_count(); ++s) {
        const Span span = layout.span(s);
        __builtin_memcpy(kept + layout.index(span.first), rows[j] + span.first,
                         uint64_t{span.end - span.first} * 4);
      }
    }
  }
}

// Each column of the spans gathered from the row-pass plane (`stride` values a row), replaced
// by its envelope and written back.
void column_pass(uint32_t stride, uint32_t height, const Span* columns, uint32_t column_count,
                 Workspace& work, float* plane) {
  const uint64_t line_stride = block_stride(height);
  float* block = work.block.data();
  for (uint32_t s = 0; s < column_count; ++s) {
    const uint32_t end = min(columns[s].end, stride);
    for (uint32_t x0 = columns[s].first; x0 < end; x0 += kColumnBlock) {
      const uint32_t count = min(end - x0, kColumnBlock);
      for (uint32_t y = 0; y < height; ++y) {
        const float* row = plane + uint64_t{y} * stride + x0;
        for (uint32_t j = 0; j < count; ++j) block[j * line_stride + y] = row[j];
      }
      for (uint32_t j0 = 0; j0 < count; j0 += EnvelopeBatch::kLines) {
        float* lines[EnvelopeBatch::kLines];
        const uint32_t lines_here = min(count - j0, EnvelopeBatch::kLines);
        for (uint32_t j = 0; j < lines_here; ++j) lines[j] = block + (j0 + j) * line_stride;
        work.columns.run(lines, lines_here);
      }
      for (uint32_t y = 0; y < height; ++y) {
        float* row = plane + uint64_t{y} * stride + x0;
        for (uint32_t j = 0; j < count; ++j) row[j] = block[j * line_stride + y];
      }
    }
  }
}

// The columns of `part`, each span widened by one on both sides (the smoothing reads the
// neighbours), merged where they touch.
uint32_t widened_columns(const SurfacePart& part, uint32_t width, Span* out) {
  uint32_t count = 0;
  for (uint32_t s = 0; s < part.column_count; ++s) {
    const Span span = part.columns[s];
    const uint32_t first = span.first > 0 ? span.first - 1 : 0;
    const uint32_t end = min(span.end < width ? span.end + 1 : width, width);
    if (first >= end) continue;
    if (count > 0 && first <= out[count - 1].end) {
      if (end > out[count - 1].end) out[count - 1].end = end;
    } else {
      out[count++] = {first, end};
    }
  }
  return count;
}

// The 3 × 3 smoothing and the turning back over the pixels of `part`. Every interior value
// becomes the mean of the 3 × 3 block around it in the unsmoothed plane: nine additions from
// 0, top row first, each row left to right, then a true division by 9. Rows are smoothed in
// place top to bottom; `previous` and `current` keep unsmoothed copies of the two rows above
// the one being written (the row below is still unsmoothed in the plane), in image columns.
// With `invert` each value v is turned back to full scale − v on the way; the first and last
// rows are turned last, after the rows next to them have read them.
class Smoothing {
 public:
  Smoothing(uint32_t width, uint32_t height, bool invert, float full_scale, const SurfacePart& part,
            const SurfaceColumns& layout, float* plane, float* previous, float* current)
      : width_(width),
        height_(height),
        invert_(invert),
        full_scale_(full_scale),
        part_(part),
        layout_(layout),
        plane_(plane),
        previous_(previous),
        current_(current) {}

  void run() {
    for (uint32_t r = 0; r < part_.row_count; ++r) {
      const uint32_t first = part_.rows[r].first > 1 ? part_.rows[r].first : 1;
      const uint32_t end = min(part_.rows[r].end, height_ - 1);
      if (first >= end) continue;
      copy_row(first - 1, previous_);
      copy_row(first, current_);
      for (uint32_t y = first; y < end; ++y) {
        smooth_row(y);
        float* spare = previous_;
        previous_ = current_;
        current_ = spare;
        copy_row(y + 1, current_);
      }
    }
    if (invert_) {
      for (uint32_t r = 0; r < part_.row_count; ++r) {
        const Span rows = part_.rows[r];
        if (rows.first == 0) turn(0, 0, width_);
        if (rows.first < height_ && min(rows.end, height_) == height_ && height_ > 1) {
          turn(height_ - 1, 0, width_);
        }
      }
    }
  }

 private:
  float* row(uint32_t y) const { return plane_ + uint64_t{y} * layout_.count(); }

  // Copies the part's columns and their neighbours.
  void copy_row(uint32_t y, float* to) const {
    const float* from = row(y);
    for (uint32_t c = 0; c < part_.column_count; ++c) {
      const uint32_t first = part_.columns[c].first > 0 ? part_.columns[c].first - 1 : 0;
      const uint32_t end = min(part_.columns[c].end, width_ - 1) + 1;
      if (first < end) {
        __builtin_memcpy(to + first, from + layout_.index(first), uint64_t{end - first} * 4);
      }
    }
  }

  void turn(uint32_t y, uint32_t first, uint32_t end) const {
    float* values = row(y);
    for (uint32_t c = 0; c < part_.column_count; ++c) {
      const uint32_t from = part_.columns[c].first > first ? part_.columns[c].first : first;
      const uint32_t to = min(part_.columns[c].end, end);
      for (uint32_t x = from; x < to; ++x) {
        const uint32_t i = layout_.index(x);
        values[i] = full_scale_ - values[i];
      }
    }
  }

  void smooth_row(uint32_t y) const {
    float* out = row(y);
    const float* above = previous_;
    const float* middle = current_;
    const float* below = row(y + 1);
    for (uint32_t c = 0; c < part_.column_count; ++c) {
      const uint32_t first = part_.columns[c].first > 1 ? part_.columns[c].first : 1;
      const uint32_t end = min(part_.columns[c].end, width_ - 1);
      if (first >= end) continue;
      // Column x lies at i in the plane's row, and its neighbours beside it.
      const uint32_t base = layout_.index(first);
      for (uint32_t x = first, i = base; x < end; ++x, ++i) {
        float sum = 0.0f;
        sum += above[x - 1];
        sum += above[x];
        sum += above[x + 1];
        sum += middle[x - 1];
        sum += middle[x];
        sum += middle[x + 1];
        sum += below[i - 1];
        sum += below[i];
        sum += below[i + 1];
        const float mean = sum / 9.0f;
        out[i] = invert_ ? full_scale_ - mean : mean;
      }
    }
    // The first and last columns keep their unsmoothed values.
    if (invert_) {
      turn(y, 0, 1);
      turn(y, width_ - 1, width_);
    }
  }

  uint32_t width_, height_;
  bool invert_;
  float full_scale_;
  const SurfacePart& part_;
  const SurfaceColumns& layout_;
  float* plane_;
  float* previous_;
  float* current_;
};

// Calls visit(y, x, i) for every pixel of the part, i its place in the plane.
template <typename Visit>
void each_pixel(const SurfacePart& part, const SurfaceColumns& layout, Visit&& visit) {
  for (uint32_t r = 0; r < part.row_count; ++r) {
    for (uint32_t y = part.rows[r].first; y < part.rows[r].end; ++y) {
      const uint64_t start = uint64_t{y} * layout.count();
      for (uint32_t c = 0; c < part.column_count; ++c) {
        for (uint32_t x = part.columns[c].first; x < part.columns[c].end; ++x) {
          visit(y, x, start + layout.index(x));
        }
      }
    }
  }
}

// The surface of either depth; `full_scale` is what inverting turns values against: 255 for
// bytes, the instrument's ceiling for 16-bit values (both exact in binary32).
template <typename Pixel>
bool surface_of(const Pixel* gray, uint32_t width, uint32_t height, uint32_t radius, bool invert,
                uint32_t full_scale, const SurfacePart& part, const SurfaceColumns& layout,
                float* plane) {
  if (uint64_t{width} * height == 0) return true;
  if (!layout.ok()) return false;
  if (radius == 0) {
    // The working image turned back is the image itself.
    each_pixel(part, layout, [&](uint32_t y, uint32_t x, uint64_t i) {
      plane[i] = static_cast<float>(gray[uint64_t{y} * width + x]);
    });
    return true;
  }
  Workspace work(width, height, parabola_of_radius(radius), layout.count() != width);
  if (!work.ok()) return false;
  row_pass(gray, width, height, invert, static_cast<int32_t>(full_scale), layout, work, plane);
  const Span all{0, layout.count()};
  column_pass(layout.count(), height, &all, 1, work, plane);
  const float turn_against = static_cast<float>(full_scale);
  if (width >= 3 && height >= 3) {
    Smoothing(width, height, invert, turn_against, part, layout, plane, work.previous.data(),
              work.current.data())
        .run();
  } else if (invert) {
    each_pixel(part, layout,
               [&](uint32_t, uint32_t, uint64_t i) { plane[i] = turn_against - plane[i]; });
  }
  return true;
}

template <typename Pixel>
bool whole_surface(const Pixel* gray, uint32_t width, uint32_t height, uint32_t radius, bool invert,
                   uint32_t full_scale, float* surface) {
  if (uint64_t{width} * height == 0) return true;
  const Span rows{0, height}, columns{0, width};
  const SurfacePart whole{&rows, 1, &columns, 1};
  const SurfaceColumns layout(whole, width);
  return surface_of(gray, width, height, radius, invert, full_scale, whole, layout, surface);
}

}  // namespace

SurfaceColumns::SurfaceColumns(const SurfacePart& part, uint32_t width)
    : index_(width), spans_(part.column_count) {
  if (!index_.ok() || (part.column_count != 0 && !spans_.ok())) return;
  span_count_ = part.column_count == 0 ? 0 : widened_columns(part, width, spans_.data());
  for (uint32_t x = 0; x < width; ++x) index_[x] = 0;
  for (uint32_t s = 0; s < span_count_; ++s) {
    for (uint32_t x = spans_[s].first; x < spans_[s].end; ++x) index_[x] = count_++;
  }
  ok_ = true;
}

bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                           bool invert, const Span* columns, uint32_t column_count, float* plane) {
  if (uint64_t{width} * height == 0) return true;
  const Span rows{0, height}, all{0, width};
  const SurfaceColumns layout(SurfacePart{&rows, 1, &all, 1}, width);
  Workspace work(width, height, parabola_of_radius(radius), false);
  if (!layout.ok() || !work.ok()) return false;
  row_pass(gray, width, height, invert, 255, layout, work, plane);
  column_pass(width, height, columns, column_count, work, plane);
  return true;
}

bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, float* surface) {
  return whole_surface(gray, width, height, radius, invert, 255, surface);
}

bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, const SurfacePart& part, const SurfaceColumns& columns,
                          float* plane) {
  return surface_of(gray, width, height, radius, invert, 255, part, columns, plane);
}

bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, float* surface) {
  return whole_surface(gray, width, height, radius, invert, ceiling, surface);
}

bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, const SurfacePart& part,
                          const SurfaceColumns& columns, float* plane) {
  return surface_of(gray, width, height, radius, invert, ceiling, part, columns, plane);
}

}  // namespace tw
