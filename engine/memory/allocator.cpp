#include "memory/allocator.h"

#include "memory/linear_memory.h"
#include "memory/live_blocks.h"

namespace tw::memory {
namespace {

constexpr uint32_t kSizeClasses = kSmallLimit / 4;  // 4, 8, ..., 1024 bytes
constexpr uint64_t kGeneralAlign = 8;
// A size list that runs empty takes this much from the general list at once, so that
// small blocks do not each pay a walk of the general list.
constexpr uint64_t kRefillBytes = 16384;

// Free blocks link through their own first bytes: a small block holds the address of the
// next one; a general block holds the next address and its own size.
uint32_t small_heads[kSizeClasses];
uint32_t general_head;
bool initialised;
uint64_t in_use;
uint64_t peak_in_use;

uint32_t load32(uint32_t at) {
  uint32_t v;
  __builtin_memcpy(&v, address(at), 4);
  return v;
}
void store32(uint32_t at, uint32_t v) { __builtin_memcpy(address(at), &v, 4); }

// Sizes of general blocks are kept in 64 bits: a block may span up to 4 GiB minus the heap
// start, which still fits in 32 bits, but the sums on the way may not.
uint64_t block_size(uint32_t block) { return load32(block + 4); }
uint32_t next_of(uint32_t block) { return load32(block); }
void set_block(uint32_t block, uint32_t next, uint64_t bytes) {
  store32(block, next);
  store32(block + 4, static_cast<uint32_t>(bytes));
}

uint64_t round_up(uint64_t value, uint64_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// Inserts a free range into the address-ordered general list, merging it with the
// neighbours it touches.
void insert_general(uint32_t block, uint64_t bytes) {
  uint32_t previous = 0;
  uint32_t next = general_head;
  while (next != 0 && next < block) {
    previous = next;
    next = next_of(next);
  }
  if (next != 0 && uint64_t{block} + bytes == next) {
    bytes += block_size(next);
    next = next_of(next);
  }
  if (previous != 0 && uint64_t{previous} + block_size(previous) == block) {
    set_block(previous, next, block_size(previous) + bytes);
    return;
  }
  set_block(block, next, bytes);
  if (previous == 0) {
    general_head = block;
  } else {
    store32(previous, block);
  }
}

void initialise() {
  initialised = true;
  uint64_t start = round_up(heap_start(), kGeneralAlign);
  if (size() > start + kGeneralAlign) insert_general(static_cast<uint32_t>(start), size() - start);
}

// First fit; the remainder of a larger block stays in the list in its place.
uint32_t take_general(uint64_t bytes) {
  uint32_t previous = 0;
  for (uint32_t block = general_head; block != 0; previous = block, block = next_of(block)) {
    uint64_t available = block_size(block);
    if (available < bytes) continue;
    uint32_t next = next_of(block);
    if (available > bytes) {
      uint32_t rest = static_cast<uint32_t>(block + bytes);
      set_block(rest, next, available - bytes);
      next = rest;
    }
    if (previous == 0) {
      general_head = next;
    } else {
      store32(previous, next);
    }
    return block;
  }
  return 0;
}

// Grows the memory just enough that a block of `bytes` fits at its end.
bool grow_for(uint64_t bytes) {
  uint64_t end = size();
  uint64_t free_at_end = 0;
  for (uint32_t block = general_head; block != 0; block = next_of(block)) {
    if (uint64_t{block} + block_size(block) == end) free_at_end = block_size(block);
  }
  uint64_t pages = (bytes - free_at_end + kPageSize - 1) / kPageSize;
  if (end + pages * kPageSize > (uint64_t{1} << 32)) return false;
  if (!grow(static_cast<uint32_t>(pages))) return false;
  insert_general(static_cast<uint32_t>(end), pages * kPageSize);
  return true;
}

uint32_t allocate_general(uint64_t bytes) {
  uint32_t block = take_general(bytes);
  if (block == 0 && grow_for(bytes)) block = take_general(bytes);
  return block;
}

uint32_t allocate_small(uint64_t rounded) {
  uint32_t& head = small_heads[rounded / 4 - 1];
  if (head == 0) {
    // Carve a chunk into blocks of this size; fall back to a single block when memory is
    // nearly exhausted.
    uint64_t count = kRefillBytes / rounded;
    uint64_t chunk_bytes = round_up(count * rounded, kGeneralAlign);
    uint32_t chunk = allocate_general(chunk_bytes);
    if (chunk == 0) {
      count = 1;
      chunk_bytes = round_up(rounded, kGeneralAlign);
      chunk = allocate_general(chunk_bytes);
      if (chunk == 0) return 0;
    }
    for (uint64_t i = count; i-- > 0;) {
      uint32_t block = static_cast<uint32_t>(chunk + i * rounded);
      store32(block, head);
      head = block;
    }
  }
  uint32_t block = head;
  head = load32(block);
  return block;
}

// The size a block of `bytes` really takes; release must round as allocate did.
uint64_t rounded_size(uint64_t bytes) {
  return bytes <= kSmallLimit ? round_up(bytes, 4) : round_up(bytes, kGeneralAlign);
}

}  // namespace

uint32_t allocate(uint64_t bytes) {
  if (bytes == 0 || bytes >= (uint64_t{1} << 32)) return 0;
  if (!initialised) initialise();
  const uint64_t rounded = rounded_size(bytes);
  uint32_t block = bytes <= kSmallLimit ? allocate_small(rounded) : allocate_general(rounded);
  if (block != 0) {
    in_use += rounded;
    if (in_use > peak_in_use) peak_in_use = in_use;
  }
  return block;
}

void release(uint32_t block, uint64_t bytes) {
  if (block == 0 || bytes == 0 || bytes >= (uint64_t{1} << 32)) return;
  const uint64_t rounded = rounded_size(bytes);
  // Linking such a "block" into a free list would write into the stack or constant data, or
  // past the memory.
  if (block < heap_start() || !contains(block, rounded)) return;
  in_use -= rounded;
  if (bytes <= kSmallLimit) {
    uint32_t& head = small_heads[rounded / 4 - 1];
    store32(block, head);
    head = block;
  } else {
    insert_general(block, rounded);
  }
}

uint32_t allocate_caller_block(uint64_t bytes) {
  const uint32_t block = allocate(bytes);
  if (block != 0 && !remember_block(block, bytes)) {
    release(block, bytes);
    return 0;
  }
  return block;
}

bool release_caller_block(uint32_t block, uint64_t bytes) {
  if (block < heap_start() || !forget_block(block, bytes)) return false;
  release(block, bytes);
  return true;
}

uint64_t bytes_in_use() { return in_use; }

uint64_t peak_bytes_in_use() { return peak_in_use; }

void restart_peak_bytes() { peak_in_use = in_use; }

void reset_allocator() {
  reset_live_blocks();
  for (uint32_t& head : small_heads) head = 0;
  general_head = 0;
  initialised = false;
  in_use = 0;
  peak_in_use = 0;
}

}  // namespace tw::memory
