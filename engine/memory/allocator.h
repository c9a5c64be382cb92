#pragma once
// Free-list allocator over the engine memory. Requests of up to 1024 bytes are rounded up to
// a multiple of 4 and served from one free list per size; larger requests are served
// first-fit from an address-ordered general list whose neighbours merge on release. The
// general list grows the memory by whole pages when nothing fits.
#include <stdint.h>

namespace tw::memory {

inline constexpr uint64_t kSmallLimit = 1024;

// Address of a new block of at least `bytes` bytes, or 0 when bytes is 0 or the memory
// cannot grow. Blocks of more than 4 bytes are 8-byte aligned when their size is a
// multiple of 8.
uint32_t allocate(uint64_t bytes);

// Returns a block; `bytes` must be the size it was allocated with. Block 0 or size 0
// does nothing, and so does a block below the heap or past the memory's end.
void release(uint32_t block, uint64_t bytes);

// Blocks handed to the caller across the boundary: allocated and remembered as live
// (live_blocks.h), or 0 when either the block or its record finds no memory.
uint32_t allocate_caller_block(uint64_t bytes);

// Returns a caller block; false, changing nothing, unless `block` is a live caller block
// that was allocated with exactly `bytes`.
bool release_caller_block(uint32_t block, uint64_t bytes);

// Bytes currently handed out (after rounding). Tests use it to show that an operation
// returned everything it took; the engine worker compares it with the memory's size to see
// when a fresh instance would give most of the memory back.
uint64_t bytes_in_use();

// The most bytes in use at any moment since the last restart_peak_bytes() (or the reset):
// what an operation's working memory really reached, which the memory's size (it never
// shrinks) cannot tell once an earlier call has grown it.
uint64_t peak_bytes_in_use();

// Starts the high-water mark again from the bytes in use now.
void restart_peak_bytes();

// Forgets every block, caller blocks included (native tests only; the memory itself is
// reset by the caller).
void reset_allocator();

}  // namespace tw::memory
