#pragma once
// How an operation becomes an export, and how a call fails as a whole.
//
// Each operation's body runs in a function of its own that answers kCallFailed after it has
// released everything it took. The export is a thin wrapper that only then fails the call:
// in wasm it traps, and because the wrapper keeps no frame on the shadow stack, the stack
// pointer is where it was before the call. Natively it throws, which tests can observe.
#include <stdint.h>

namespace tw::boundary {

inline constexpr int64_t kCallFailed = -1;

#if defined(__wasm__)
#define TW_EXPORT(name) extern "C" __attribute__((export_name(#name), visibility("default")))
[[noreturn]] inline void fail_call() { __builtin_trap(); }
#else
#define TW_EXPORT(name) extern "C" __attribute__((visibility("default")))
struct CallFailed {};
[[noreturn]] void fail_call();
#endif

// Body functions stay out of line so that none of their frame lands in the wrapper.
#define TW_BODY static __attribute__((noinline))

inline uint32_t finish(int64_t answer) {
  if (answer < 0) fail_call();
  return static_cast<uint32_t>(answer);
}

}  // namespace tw::boundary
