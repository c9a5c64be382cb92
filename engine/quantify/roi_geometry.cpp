#include "quantify/roi_geometry.h"

namespace tw {
namespace {

// Minimum and maximum that prefer the number when one side is NaN.
float max_or_number(float value, float other) { return value > other || other != other ? value : other; }
float min_or_number(float value, float other) { return value < other || other != other ? value : other; }

// Truncation toward zero; a negative or NaN bound is 0, and one beyond every index stays
// beyond (2^32 is past the last row or column of any image).
uint64_t bound(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 4294967296.0f) return uint64_t{1} << 32;
  return static_cast<uint64_t>(value);
}

struct Span {
  uint64_t first, last;
};

Span span(float centre, float reach, uint32_t size) {
  const float last_index = static_cast<float>(size - 1);
  uint64_t first = bound(max_or_number(centre - reach, 0.0f));
  uint64_t last = bound(min_or_number((reach + centre) + 0.999f, last_index));
  // size − 1 rounds up to binary32 beyond 2^24; the last index is the image's own.
  if (last > size - 1) last = size - 1;
  return {first, last};
}

}  // namespace

ScanWindow scan_window(float cx, float cy, float reach, uint32_t width, uint32_t height) {
  Span rows = span(cy, reach, height);
  Span columns = span(cx, reach, width);
  return {rows.first, rows.last, columns.first, columns.last};
}

}  // namespace tw
