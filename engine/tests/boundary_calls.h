#pragma once
// Test support for calls through the boundary: inputs copied into engine memory, and the check
// that a call which cannot get working memory fails whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "memory/allocator.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"

namespace tw::testing {

// A new engine block holding `bytes`, with `extra` bytes of room after them.
inline uint32_t copy_in(const std::vector<uint8_t>& bytes, uint32_t extra = 0) {
  uint32_t pointer = tw_op_alloc(static_cast<int32_t>(bytes.size() + extra));
  std::memcpy(memory::address(pointer), bytes.data(), bytes.size());
  return pointer;
}

// Fills the memory, then gives it back a block at a time, calling `call` after each step:
// every call before the first that has room enough fails whole (it throws, leaves the bytes at
// `out` as they were and keeps no memory); that first call answers the length of `expected`
// and writes it at `out`. More than ten calls fail on the way.
template <class Call>
void expect_fails_whole_until_room(Call call, uint32_t out, const std::vector<uint8_t>& expected) {
  const uint32_t length = static_cast<uint32_t>(expected.size());
  memory::set_native_page_limit(static_cast<uint32_t>(memory::size() / memory::kPageSize));
  std::vector<uint32_t> filler;
  while (uint32_t p = tw_op_alloc(2048)) filler.push_back(p);
  uint32_t failures = 0;
  for (;;) {
    std::memset(memory::address(out), 0xEE, length);
    const uint64_t in_use = memory::bytes_in_use();
    try {
      ASSERT_EQ(call(), length);
      EXPECT_EQ(std::memcmp(memory::address(out), expected.data(), length), 0);
      break;
    } catch (const boundary::CallFailed&) {
      ++failures;
      for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(memory::address(out)[i], 0xEE);
      ASSERT_EQ(memory::bytes_in_use(), in_use);
    }
    ASSERT_FALSE(filler.empty());
    tw_op_free(filler.back(), 2048);
    filler.pop_back();
  }
  EXPECT_GT(failures, 10u);
}

}  // namespace tw::testing
