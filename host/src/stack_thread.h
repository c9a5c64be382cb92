#pragma once

// Runs one function on a fresh thread with a stack of a given size and waits for it.

#include <cstddef>
#include <functional>

#include "result.h"

namespace quorvel {

inline constexpr std::size_t context_stack_bytes = std::size_t{8} << 20;  // 8 MiB

// Fails only when the thread cannot be created; `work` itself must not throw.
noresult run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

}  // namespace quorvel
