#pragma once
// Sums and counts over runs of pixels of either depth. Bytes take the byte routines; 16-bit
// values are taken in 32-bit partial sums of at most 2^16 values (65536 × 65535 < 2^32),
// which cannot wrap, so that the compiler can widen the loops across vector lanes.
#include <stdint.h>

#include "memory/byte_sums.h"

namespace tw {

namespace pixel_sums_detail {
constexpr uint64_t kChunk = uint64_t{1} << 16;

template <typename Term>
uint64_t chunked(const uint16_t* values, uint64_t count, Term term) {
  uint64_t total = 0;
  while (count > 0) {
    const uint32_t chunk = static_cast<uint32_t>(count < kChunk ? count : kChunk);
    uint32_t partial = 0;
    for (uint32_t i = 0; i < chunk; ++i) partial += term(values[i]);
    total += partial;
    values += chunk;
    count -= chunk;
  }
  return total;
}
}  // namespace pixel_sums_detail

inline uint64_t sum_of_pixels(const uint8_t* values, uint64_t count) {
  return sum_of_bytes(values, count);
}

inline uint64_t sum_of_pixels(const uint16_t* values, uint64_t count) {
  return pixel_sums_detail::chunked(values, count, [](uint16_t v) -> uint32_t { return v; });
}

// Pixels at 0.
inline uint64_t count_of_zero(const uint8_t* values, uint64_t count) {
  return count_of_byte(values, count, 0);
}

inline uint64_t count_of_zero(const uint16_t* values, uint64_t count) {
  return pixel_sums_detail::chunked(values, count, [](uint16_t v) -> uint32_t { return v == 0; });
}

// Pixels at `level` or above. A byte is never above 255, so at that level only equality is
// tested, which keeps the 8-bit loop what it always was.
inline uint64_t count_at_least(const uint8_t* values, uint64_t count, uint32_t level) {
  if (level >= 255) return count_of_byte(values, count, 255);
  return byte_sums_detail::chunked(values, count,
                                   [level](uint8_t b) -> uint32_t { return b >= level; });
}

inline uint64_t count_at_least(const uint16_t* values, uint64_t count, uint32_t level) {
  return pixel_sums_detail::chunked(values, count,
                                    [level](uint16_t v) -> uint32_t { return v >= level; });
}

}  // namespace tw
