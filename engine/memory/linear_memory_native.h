#pragma once
// Native-only controls of the emulated engine memory, for tests and tools.
#include <stdint.h>

namespace tw::memory {

// Caps the emulated memory at this many pages (default and maximum: 65536, i.e. 4 GiB),
// so that tests can exhaust it quickly.
void set_native_page_limit(uint32_t pages);

// Forgets every allocation and shrinks the memory back to its initial size.
void reset_native_memory();

}  // namespace tw::memory
