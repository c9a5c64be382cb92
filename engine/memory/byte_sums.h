#pragma once
// Sums and counts over runs of bytes. Each run is taken in 32-bit partial sums of at most
// 2^24 bytes, which cannot wrap, so that the compiler can widen the loops across vector lanes.
#include <stdint.h>

namespace tw {

namespace byte_sums_detail {
constexpr uint64_t kChunk = uint64_t{1} << 24;

template <typename Term>
uint64_t chunked(const uint8_t* bytes, uint64_t count, Term term) {
  uint64_t total = 0;
  while (count > 0) {
    const uint32_t chunk = static_cast<uint32_t>(count < kChunk ? count : kChunk);
    uint32_t partial = 0;
    for (uint32_t i = 0; i < chunk; ++i) partial += term(bytes[i]);
    total += partial;
    bytes += chunk;
    count -= chunk;
  }
  return total;
}
}  // namespace byte_sums_detail

inline uint64_t sum_of_bytes(const uint8_t* bytes, uint64_t count) {
  return byte_sums_detail::chunked(bytes, count, [](uint8_t b) -> uint32_t { return b; });
}

inline uint64_t count_of_byte(const uint8_t* bytes, uint64_t count, uint8_t value) {
  return byte_sums_detail::chunked(bytes, count,
                                   [value](uint8_t b) -> uint32_t { return b == value; });
}

}  // namespace tw
