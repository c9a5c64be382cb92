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

// The working image (gray values, or full scale − them when inverted) replaced row by row with
// the envelope of each row. The turning is done in integers, where it is exact; a 16-bit value
// above its ceiling turns negative, which the envelope takes as it is.
template <typename Pixel>
bool row_pass(const Pixel* gray, uint32_t width, uint32_t height, bool invert, int32_t full_scale,
              Parabola parabola, float* plane) {
  LineEnvelopes envelopes(width, parabola);
  if (!envelopes.ok()) return false;
  for (uint32_t y0 = 0; y0 < height; y0 += EnvelopeBatch::kLines) {
    const uint32_t count = min(height - y0, EnvelopeBatch::kLines);
    float* rows[EnvelopeBatch::kLines];
    for (uint32_t j = 0; j < count; ++j) {
      const uint64_t start = uint64_t{y0 + j} * width;
      rows[j] = plane + start;
      for (uint32_t x = 0; x < width; ++x) {
        const int32_t value = gray[start + x];
        rows[j][x] = static_cast<float>(invert ? full_scale - value : value);
      }
    }
    envelopes.run(rows, count);
  }
  return true;
}

// Each column of the spans gathered from the row-pass plane, replaced by its envelope and
// written back.
bool column_pass(uint32_t width, uint32_t height, Parabola parabola, const Span* columns,
                 uint32_t column_count, float* plane) {
  LineEnvelopes envelopes(height, parabola);
  // Lines of the block lie a little more than `height` apart: a power-of-two distance would
  // put the same sample of every line in the same cache set.
  const uint64_t stride = uint64_t{height} + 16;
  WorkBuffer<float> block_buffer(kColumnBlock * stride);
  if (!envelopes.ok() || !block_buffer.ok()) return false;
  float* block = block_buffer.data();
  for (uint32_t s = 0; s < column_count; ++s) {
    const uint32_t end = min(columns[s].end, width);
    for (uint32_t x0 = columns[s].first; x0 < end; x0 += kColumnBlock) {
      const uint32_t count = min(end - x0, kColumnBlock);
      for (uint32_t y = 0; y < height; ++y) {
        const float* row = plane + uint64_t{y} * width + x0;
        for (uint32_t j = 0; j < count; ++j) block[j * stride + y] = row[j];
      }
      for (uint32_t j0 = 0; j0 < count; j0 += EnvelopeBatch::kLines) {
        float* lines[EnvelopeBatch::kLines];
        const uint32_t lines_here = min(count - j0, EnvelopeBatch::kLines);
        for (uint32_t j = 0; j < lines_here; ++j) lines[j] = block + (j0 + j) * stride;
        envelopes.run(lines, lines_here);
      }
      for (uint32_t y = 0; y < height; ++y) {
        float* row = plane + uint64_t{y} * width + x0;
        for (uint32_t j = 0; j < count; ++j) row[j] = block[j * stride + y];
      }
    }
  }
  return true;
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
// the one being written (the row below is still unsmoothed in the plane). With `invert` each
// value v is turned back to full scale − v on the way; the first and last rows are turned last,
// after the rows next to them have read them.
class Smoothing {
 public:
  Smoothing(uint32_t width, uint32_t height, bool invert, float full_scale, const SurfacePart& part,
            float* plane, float* previous, float* current)
      : width_(width),
        height_(height),
        invert_(invert),
        full_scale_(full_scale),
        part_(part),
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
  float* row(uint32_t y) const { return plane_ + uint64_t{y} * width_; }

  // Copies the part's columns and their neighbours.
  void copy_row(uint32_t y, float* to) const {
    const float* from = row(y);
    for (uint32_t c = 0; c < part_.column_count; ++c) {
      const uint32_t first = part_.columns[c].first > 0 ? part_.columns[c].first - 1 : 0;
      const uint32_t end = min(part_.columns[c].end, width_ - 1) + 1;
      if (first < end) __builtin_memcpy(to + first, from + first, uint64_t{end - first} * 4);
    }
  }

  void turn(uint32_t y, uint32_t first, uint32_t end) const {
    float* values = row(y);
    for (uint32_t c = 0; c < part_.column_count; ++c) {
      const uint32_t from = part_.columns[c].first > first ? part_.columns[c].first : first;
      const uint32_t to = min(part_.columns[c].end, end);
      for (uint32_t x = from; x < to; ++x) values[x] = full_scale_ - values[x];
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
      for (uint32_t x = first; x < end; ++x) {
        float sum = 0.0f;
        sum += above[x - 1];
        sum += above[x];
        sum += above[x + 1];
        sum += middle[x - 1];
        sum += middle[x];
        sum += middle[x + 1];
        sum += below[x - 1];
        sum += below[x];
        sum += below[x + 1];
        const float mean = sum / 9.0f;
        out[x] = invert_ ? full_scale_ - mean : mean;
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
  float* plane_;
  float* previous_;
  float* current_;
};

// Where there is no smoothing: the envelope turned back on the part's pixels.
void turn_part(uint32_t width, float full_scale, const SurfacePart& part, float* plane) {
  for (uint32_t r = 0; r < part.row_count; ++r) {
    for (uint32_t y = part.rows[r].first; y < part.rows[r].end; ++y) {
      float* row = plane + uint64_t{y} * width;
      for (uint32_t c = 0; c < part.column_count; ++c) {
        for (uint32_t x = part.columns[c].first; x < part.columns[c].end; ++x) {
          row[x] = full_scale - row[x];
        }
      }
    }
  }
}

template <typename Pixel>
bool envelope(const Pixel* gray, uint32_t width, uint32_t height, uint32_t radius, bool invert,
              int32_t full_scale, const Span* columns, uint32_t column_count, float* plane) {
  if (uint64_t{width} * height == 0) return true;
  const Parabola parabola = parabola_of_radius(radius);
  return row_pass(gray, width, height, invert, full_scale, parabola, plane) &&
         column_pass(width, height, parabola, columns, column_count, plane);
}

// The surface of either depth; `full_scale` is what inverting turns values against: 255 for
// bytes, the instrument's ceiling for 16-bit values (both exact in binary32).
template <typename Pixel>
bool surface_of(const Pixel* gray, uint32_t width, uint32_t height, uint32_t radius, bool invert,
                uint32_t full_scale, const SurfacePart& part, float* surface) {
  if (uint64_t{width} * height == 0) return true;
  if (radius == 0) {
    // The working image turned back is the image itself.
    for (uint32_t r = 0; r < part.row_count; ++r) {
      for (uint32_t y = part.rows[r].first; y < part.rows[r].end; ++y) {
        const uint64_t start = uint64_t{y} * width;
        for (uint32_t c = 0; c < part.column_count; ++c) {
          for (uint32_t x = part.columns[c].first; x < part.columns[c].end; ++x) {
            surface[start + x] = static_cast<float>(gray[start + x]);
          }
        }
      }
    }
    return true;
  }
  WorkBuffer<Span> columns(part.column_count);
  WorkBuffer<float> previous(width), current(width);
  if ((part.column_count != 0 && !columns.ok()) || !previous.ok() || !current.ok()) return false;
  const uint32_t column_count = widened_columns(part, width, columns.data());
  if (!envelope(gray, width, height, radius, invert, static_cast<int32_t>(full_scale),
                columns.data(), column_count, surface)) {
    return false;
  }
  const float turn_against = static_cast<float>(full_scale);
  if (width >= 3 && height >= 3) {
    Smoothing(width, height, invert, turn_against, part, surface, previous.data(), current.data())
        .run();
  } else if (invert) {
    turn_part(width, turn_against, part, surface);
  }
  return true;
}

SurfacePart whole(const Span& rows, const Span& columns) { return {&rows, 1, &columns, 1}; }

}  // namespace

bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                           bool invert, const Span* columns, uint32_t column_count, float* plane) {
  return envelope(gray, width, height, radius, invert, 255, columns, column_count, plane);
}

bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, float* surface) {
  const Span rows{0, height}, columns{0, width};
  return surface_of(gray, width, height, radius, invert, 255, whole(rows, columns), surface);
}

bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height, uint32_t radius,
                          bool invert, const SurfacePart& part, float* surface) {
  return surface_of(gray, width, height, radius, invert, 255, part, surface);
}

bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, float* surface) {
  const Span rows{0, height}, columns{0, width};
  return surface_of(gray, width, height, radius, invert, ceiling, whole(rows, columns), surface);
}

bool rolling_ball_surface(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                          uint32_t radius, bool invert, const SurfacePart& part, float* surface) {
  return surface_of(gray, width, height, radius, invert, ceiling, part, surface);
}

}  // namespace tw
