#pragma once
// An 8-bit working copy of a 16-bit image, for the steps whose rules are written in 8-bit
// gray levels (detection's thresholds and sensitivity, the array finder's contrasts). The
// instrument's range 0 … ceiling is mapped onto 0 … 255: v × 255 ÷ ceiling rounded to the
// nearest level, halves up, and values above the ceiling at 255. An 8-bit image widened to
// 16 bits (v × 257, ceiling 65535) comes back unchanged, so it gives exactly its 8-bit
// answers.
#include <stdint.h>

namespace tw {

// 1 ≤ ceiling ≤ 65535. Exact in 32-bit integers: v × 510 + ceiling < 2^25.
inline uint8_t eight_bit_level(uint16_t value, uint32_t ceiling) {
  if (value >= ceiling) return 255;
  return static_cast<uint8_t>((uint32_t{value} * 510 + ceiling) / (ceiling * 2));
}

inline void to_eight_bits(const uint16_t* gray, uint64_t count, uint32_t ceiling, uint8_t* out) {
  for (uint64_t i = 0; i < count; ++i) out[i] = eight_bit_level(gray[i], ceiling);
}

}  // namespace tw
