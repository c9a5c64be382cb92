#pragma once
// The 4-connected components of a mask with their measures, in the order of their first
// pixel (top row first, left to right).
#include <stdint.h>

#include "memory/work_buffer.h"

namespace tw {

struct Component {
  uint64_t area = 0;
  // Column and row indices summed pixel by pixel in row-major order, in double precision.
  double sum_x = 0;
  double sum_y = 0;
  // Pixels on the first or last row or column, or with a 4-neighbour outside the mask.
  uint64_t boundary = 0;
};

struct ComponentList {
  bool ok = false;  // false: working memory could not be had
  uint32_t count = 0;
  WorkBuffer<Component> components{0};
};

// Non-zero bytes of `mask` (width × height) are set. Pixels that are left and right or
// upper and lower neighbours join; touching at a corner does not.
ComponentList label_components(const uint8_t* mask, uint32_t width, uint32_t height);

}  // namespace tw
