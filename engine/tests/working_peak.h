#pragma once
// The most engine memory a call took for its own work: the allocator's high-water mark during
// the call above what was in use before it (the caller's blocks). The memory's size cannot
// tell this once an earlier call has grown it, since it never shrinks.
#include <stdint.h>

#include "memory/allocator.h"

namespace tw::testing {

template <typename Call>
uint64_t working_peak(Call&& call) {
  const uint64_t held = memory::bytes_in_use();
  memory::restart_peak_bytes();
  call();
  return memory::peak_bytes_in_use() - held;
}

}  // namespace tw::testing
