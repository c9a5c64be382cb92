#pragma once
// Which pixels an ROI covers. Pixel centres sit at whole coordinates; an ROI's disc is the
// pixels whose squared distance from its centre is at most r × r, its background ring those
// beyond r × r up to (r + r)². Every step is a binary32 operation in a fixed order, so that
// membership at the very edge of a circle is the same in every build.
#include <stdint.h>

namespace tw {

// The block of pixels a circle of the given reach around (cx, cy) is searched in, bounds
// inclusive; empty when a first bound exceeds its last.
struct ScanWindow {
  uint64_t first_row, last_row, first_column, last_column;
  bool empty() const { return first_row > last_row || first_column > last_column; }
};

// width and height ≥ 1. A NaN centre or reach gives the whole image (the bounds prefer the
// number), in which no pixel passes a test against NaN.
ScanWindow scan_window(float cx, float cy, float reach, uint32_t width, uint32_t height);

// The membership tests of an ROI of radius r against a pixel's squared distance d²: the
// disc is d² ≤ r × r; the ring r × r < d² ≤ R × R with the outer radius R = r + r, searched
// in the window of reach R. A pixel at exactly r × r belongs to the disc.
struct RoiShape {
  float r_squared, outer_reach, outer_squared;

  explicit RoiShape(float radius)
      : r_squared(radius * radius),
        outer_reach(radius + radius),
        outer_squared(outer_reach * outer_reach) {}
  bool in_disc(float d_squared) const { return d_squared <= r_squared; }
  bool in_ring(float d_squared) const {
    return r_squared < d_squared && d_squared <= outer_squared;
  }
};

// Calls visit(x, y, squared_distance) for every pixel of the window, rows top to bottom,
// each row left to right; the distance is (y − cy)² + (x − cx)², each step rounded.
template <typename Visit>
void walk_window(const ScanWindow& window, float cx, float cy, Visit&& visit) {
  if (window.empty()) return;
  for (uint64_t y = window.first_row; y <= window.last_row; ++y) {
    const float dy = static_cast<float>(static_cast<uint32_t>(y)) - cy;
    const float dy_squared = dy * dy;
    for (uint64_t x = window.first_column; x <= window.last_column; ++x) {
      const float dx = static_cast<float>(static_cast<uint32_t>(x)) - cx;
      visit(x, y, dy_squared + dx * dx);
    }
  }
}

}  // namespace tw
