#pragma once
// Eight pixels as one 64-bit word, for the passes that work on byte lanes in plain integer
// operations (the same speed-up in the wasm build as natively). Unaligned and byte-order
// free through memcpy.
#include <stdint.h>

namespace tw {

inline uint64_t load8(const uint8_t* at) {
  uint64_t word;
  __builtin_memcpy(&word, at, 8);
  return word;
}

inline void store8(uint8_t* at, uint64_t word) { __builtin_memcpy(at, &word, 8); }

}  // namespace tw
