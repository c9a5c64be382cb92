#pragma once
// An 8-bit working copy of a 16-bit image, for the steps whose rules are written in 8-bit
// gray levels (detection's thresholds and sensitivity, the array finder's contrasts). The
// instrument's range 0 … ceiling is mapped onto 0 … 255: v × 255 ÷ ceiling rounded to the
// nearest level, halves up, and values above the ceiling at 255. An 8-bit image widened to
// 16 bits (v × 257, ceiling 65535) comes back unchanged, so it gives exactly its 8-bit
// answers.
#include <stdint.h>

#include "memory/work_buffer.h"

namespace tw {

// 1 ≤ ceiling ≤ 65535. Exact in 32-bit integers: v × 510 + ceiling < 2^25.
inline uint8_t eight_bit_level(uint16_t value, uint32_t ceiling) {
  if (value >= ceiling) return 255;
  return static_cast<uint8_t>((uint32_t{value} * 510 + ceiling) / (ceiling * 2));
}

// The levels of every 16-bit value are tabled first (64 KiB of working memory): a division
// per pixel would cost more than the array search itself. False when the table cannot be
// had (nothing is written).
inline bool to_eight_bits(const uint16_t* gray, uint64_t count, uint32_t ceiling, uint8_t* out) {
  WorkBuffer<uint8_t> levels(65536);
  if (!levels.ok()) return false;
  for (uint32_t v = 0; v < 65536; ++v)
    levels[v] = eight_bit_level(static_cast<uint16_t>(v), ceiling);
  for (uint64_t i = 0; i < count; ++i) out[i] = levels[gray[i]];
  return true;
}

}  // namespace tw
