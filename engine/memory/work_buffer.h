#pragma once
// A kernel's working array, taken from the engine allocator and returned when the buffer
// goes out of scope, so that every path out of a kernel releases what it took. A buffer
// that could not be obtained reports !ok(); the kernel then unwinds with its own failure
// answer and the boundary fails the call as a whole.
#include <stdint.h>

#include "memory/allocator.h"
#include "memory/linear_memory.h"

namespace tw {

template <typename T>
class WorkBuffer {
 public:
  explicit WorkBuffer(uint64_t count) : count_(count) {
    // Whole multiples of 8 bytes keep every element type aligned.
    uint64_t bytes = count * sizeof(T);
    if (count != 0 && bytes / sizeof(T) == count && bytes < (uint64_t{1} << 32)) {
      bytes_ = (bytes + 7) / 8 * 8;
      address_ = memory::allocate(bytes_);
    }
  }
  ~WorkBuffer() { memory::release(address_, bytes_); }

  WorkBuffer(WorkBuffer&& other) noexcept
      : address_(other.address_), bytes_(other.bytes_), count_(other.count_) {
    other.address_ = 0;
    other.bytes_ = 0;
    other.count_ = 0;
  }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  WorkBuffer& operator=(WorkBuffer&&) = delete;

  bool ok() const { return address_ != 0; }
  uint64_t size() const { return count_; }
  T* data() { return reinterpret_cast<T*>(memory::address(address_)); }
  const T* data() const { return reinterpret_cast<const T*>(memory::address(address_)); }
  T& operator[](uint64_t i) { return data()[i]; }
  const T& operator[](uint64_t i) const { return data()[i]; }

 private:
  uint32_t address_ = 0;
  uint64_t bytes_ = 0;
  uint64_t count_ = 0;
};

}  // namespace tw
