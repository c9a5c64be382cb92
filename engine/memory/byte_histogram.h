#pragma once
// Counts of each byte value, over one run of bytes or gathered from many. 32-bit counts
// suffice: the bytes counted are pixels of one image of one byte a pixel, which an engine
// memory of at most 2^32 bytes holds fewer than 2^32 of.
#include <stdint.h>

namespace tw {

struct Histogram {
  uint32_t bins[256];
};

class HistogramBuilder {
 public:
  void add(const uint8_t* bytes, uint64_t count) {
    // Four partial tables, so that runs of equal values do not wait on one counter.
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
      ++partial_[0][bytes[i]];
      ++partial_[1][bytes[i + 1]];
      ++partial_[2][bytes[i + 2]];
      ++partial_[3][bytes[i + 3]];
    }
    for (; i < count; ++i) ++partial_[0][bytes[i]];
  }

  Histogram histogram() const {
    Histogram h;
    for (uint32_t v = 0; v < 256; ++v) {
      h.bins[v] = partial_[0][v] + partial_[1][v] + partial_[2][v] + partial_[3][v];
    }
    return h;
  }

 private:
  uint32_t partial_[4][256] = {};
};

inline Histogram histogram_of(const uint8_t* bytes, uint64_t count) {
  HistogramBuilder builder;
  builder.add(bytes, count);
  return builder.histogram();
}

}  // namespace tw
