#if !defined(__wasm__)
#include "memory/linear_memory.h"

#include <sys/mman.h>

#include <cstdlib>

#include "memory/allocator.h"
#include "memory/linear_memory_native.h"

namespace tw::memory {
namespace {

constexpr uint64_t kMaxPages = 65536;
// The first page stands in for the wasm build's stack and constant data, so that no
// allocation is ever at address 0.
constexpr uint32_t kReservedLowBytes = kPageSize;

uint8_t* base() {
  // Reserve the whole 4 GiB address range once; pages are only backed when touched.
  static uint8_t* region = [] {
    void* p = mmap(nullptr, kMaxPages * kPageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) std::abort();
    return static_cast<uint8_t*>(p);
  }();
  return region;
}

uint64_t current_pages = kInitialPages;
uint64_t page_limit = kMaxPages;

}  // namespace

uint8_t* address(uint32_t offset) { return base() + offset; }

uint32_t heap_start() { return kReservedLowBytes; }

uint64_t size() { return current_pages * kPageSize; }

bool grow(uint32_t pages) {
  if (current_pages + pages > page_limit) return false;
  current_pages += pages;
  return true;
}

void set_native_page_limit(uint32_t pages) {
  page_limit = pages == 0 || pages > kMaxPages ? kMaxPages : pages;
}

void reset_native_memory() {
  // Give the touched pages back to the system so that tests filling gigabytes stay cheap.
  madvise(base(), current_pages * kPageSize, MADV_DONTNEED);
  current_pages = kInitialPages;
  reset_allocator();
}

}  // namespace tw::memory
#endif
