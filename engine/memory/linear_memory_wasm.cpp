#if defined(__wasm__)
#include "memory/linear_memory.h"

// Placed by the linker after the stack and the constant data.
extern "C" unsigned char __heap_base;

namespace tw::memory {

uint8_t* address(uint32_t offset) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(offset));
}

uint32_t heap_start() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&__heap_base)); }

uint64_t size() { return uint64_t{__builtin_wasm_memory_size(0)} * kPageSize; }

bool grow(uint32_t pages) {
  return __builtin_wasm_memory_grow(0, pages) != static_cast<__SIZE_TYPE__>(-1);
}

}  // namespace tw::memory
#endif
