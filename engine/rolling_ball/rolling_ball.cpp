#include "rolling_ball/rolling_ball.h"

#include "memory/work_buffer.h"
#include "rolling_ball/lower_envelope.h"

namespace tw {
namespace {

// Columns are processed this many at a time: one 64-byte line of the plane per row, so that
// a column pass over a wide image reads and writes whole cache lines instead of one float of
// each.
constexpr uint32_t kColumnBlock = 16;

struct EnvelopeLists {
  WorkBuffer<uint32_t> apex;
  WorkBuffer<float> boundary, apex_key, apex_value;

  explicit EnvelopeLists(uint64_t capacity)
      : apex(capacity), boundary(capacity + 1), apex_key(capacity), apex_value(capacity) {}
  bool ok() const { return apex.ok() && boundary.ok() && apex_key.ok() && apex_value.ok(); }
  EnvelopeScratch scratch() {
    return {apex.data(), boundary.data(), apex_key.data(), apex_value.data()};
  }
};

// The working image (gray values, or 255 − them when inverted) replaced row by row with the
// envelope of each row.
void row_pass(const uint8_t* gray, uint32_t width, uint32_t height, bool invert,
              Parabola parabola, const EnvelopeScratch& scratch, float* plane) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* source = gray + uint64_t{y} * width;
    float* row = plane + uint64_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      row[x] = static_cast<float>(invert ? 255 - source[x] : source[x]);
    }
    lower_envelope(row, width, parabola, scratch);
  }
}

void column_pass(uint32_t width, uint32_t height, Parabola parabola,
                 const EnvelopeScratch& scratch, float* block, float* plane) {
  for (uint32_t x0 = 0; x0 < width; x0 += kColumnBlock) {
    const uint32_t columns = width - x0 < kColumnBlock ? width - x0 : kColumnBlock;
    for (uint32_t y = 0; y < height; ++y) {
      const float* row = plane + uint64_t{y} * width + x0;
      for (uint32_t j = 0; j < columns; ++j) block[uint64_t{j} * height + y] = row[j];
    }
    for (uint32_t j = 0; j < columns; ++j) {
      lower_envelope(block + uint64_t{j} * height, height, parabola, scratch);
    }
    for (uint32_t y = 0; y < height; ++y) {
      float* row = plane + uint64_t{y} * width + x0;
      for (uint32_t j = 0; j < columns; ++j) row[j] = block[uint64_t{j} * height + y];
    }
  }
}

// Every interior value becomes the mean of the 3 × 3 block around it in the unsmoothed plane:
// nine additions from 0, top row first, each row left to right, then a true division by 9.
// The two rows above the one being written are kept unsmoothed in `previous` and `current`.
// With `invert` the turning back (255 − v) is applied to every value on the way.
void smooth_and_turn(uint32_t width, uint32_t height, bool invert, float* previous,
                     float* current, float* plane) {
  auto turn_row = [&](float* row, uint32_t from, uint32_t to) {
    if (invert) {
      for (uint32_t x = from; x < to; ++x) row[x] = 255.0f - row[x];
    }
  };
  const uint64_t row_bytes = uint64_t{width} * sizeof(float);
  __builtin_memcpy(previous, plane, row_bytes);
  __builtin_memcpy(current, plane + width, row_bytes);
  turn_row(plane, 0, width);
  for (uint32_t y = 1; y + 1 < height; ++y) {
    float* row = plane + uint64_t{y} * width;
    const float* next = row + width;
    for (uint32_t x = 1; x + 1 < width; ++x) {
      float sum = 0.0f;
      sum += previous[x - 1];
      sum += previous[x];
      sum += previous[x + 1];
      sum += current[x - 1];
      sum += current[x];
      sum += current[x + 1];
      sum += next[x - 1];
      sum += next[x];
      sum += next[x + 1];
      const float mean = sum / 9.0f;
      row[x] = invert ? 255.0f - mean : mean;
    }
    turn_row(row, 0, 1);
    turn_row(row, width - 1, width);
    float* spare = previous;
    previous = current;
    current = spare;
    __builtin_memcpy(current, next, row_bytes);
  }
  turn_row(plane + uint64_t{height - 1} * width, 0, width);
}

}  // namespace

bool rolling_ball_envelope(const uint8_t* gray, uint32_t width, uint32_t height,
                           uint32_t radius, bool invert, float* plane) {
  if (uint64_t{width} * height == 0) return true;
  EnvelopeLists lists(width > height ? width : height);
  WorkBuffer<float> block(uint64_t{kColumnBlock} * height);
  if (!lists.ok() || !block.ok()) return false;
  const Parabola parabola = parabola_of_radius(radius);
  row_pass(gray, width, height, invert, parabola, lists.scratch(), plane);
  column_pass(width, height, parabola, lists.scratch(), block.data(), plane);
  return true;
}

bool rolling_ball_surface(const uint8_t* gray, uint32_t width, uint32_t height,
                          uint32_t radius, bool invert, float* surface) {
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels == 0) return true;
  if (radius == 0) {
    // The working image turned back is the image itself.
    for (uint64_t i = 0; i < pixels; ++i) surface[i] = static_cast<float>(gray[i]);
    return true;
  }
  WorkBuffer<float> previous(width), current(width);
  if (!previous.ok() || !current.ok()) return false;
  if (!rolling_ball_envelope(gray, width, height, radius, invert, surface)) return false;
  if (width >= 3 && height >= 3) {
    smooth_and_turn(width, height, invert, previous.data(), current.data(), surface);
  } else if (invert) {
    for (uint64_t i = 0; i < pixels; ++i) surface[i] = 255.0f - surface[i];
  }
  return true;
}

}  // namespace tw
