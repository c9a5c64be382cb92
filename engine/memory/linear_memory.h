#pragma once
// The engine's byte-addressed memory. Every pointer that crosses the boundary is a 32-bit
// offset into it. In the wasm build this is the module's linear memory itself; the native
// build emulates it with a reserved region so that the same boundary code and the same
// tests run on both.
#include <stdint.h>

namespace tw::memory {

inline constexpr uint32_t kPageSize = 65536;
inline constexpr uint32_t kInitialPages = 17;

// Host address of the byte at an engine address.
uint8_t* address(uint32_t offset);

// First address the allocator may hand out (past the working stack and constant data).
uint32_t heap_start();

// Current size of the memory in bytes (up to 2^32, hence 64 bits).
uint64_t size();

// Adds whole pages; false when the memory cannot grow that far.
bool grow(uint32_t pages);

// True when [offset, offset + length) lies inside the current memory.
inline bool contains(uint32_t offset, uint64_t length) {
  return uint64_t{offset} + length <= size();
}

}  // namespace tw::memory
