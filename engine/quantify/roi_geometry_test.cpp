// Which pixels an ROI's disc and ring hold, at the edges where binary32 rounding decides.
#include "quantify/roi_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <tuple>

namespace {

struct Counts {
  uint64_t disc = 0, ring = 0;
};

Counts count(float cx, float cy, float r, uint32_t width, uint32_t height) {
  Counts counts;
  const tw::RoiShape shape(r);
  tw::walk_window(tw::scan_window(cx, cy, r, width, height), cx, cy,
                  [&](uint64_t, uint64_t, float d) { counts.disc += shape.in_disc(d); });
  tw::walk_window(tw::scan_window(cx, cy, shape.outer_reach, width, height), cx, cy,
                  [&](uint64_t, uint64_t, float d) { counts.ring += shape.in_ring(d); });
  return counts;
}

TEST(RoiGeometry, DiscAndRingSizes) {
  struct Case {
    float cx, cy, r;
    uint64_t disc, ring;
  };
  for (Case c : {
           Case{50, 50, 1, 5, 8},  // diagonals at d² = 2 are ring, not disc
           Case{50, 50, 0, 1, 0},
           Case{50, 50, 0.5f, 1, 4},
           Case{10.5f, 10.5f, 1, 4, 8},
           Case{10.5f, 10.5f, 0.6f, 0, 4},  // no pixel centre inside, four in the ring
           Case{50, 50, 2, 13, 36},
           Case{50, 50, 2.3f, 21, 48},
           Case{50, 50, 3, 29, 84},
           Case{50, 50, 5, 81, 236},
           Case{50, 50, 10, 317, 940},      // the whole ring of radius 10 inside the image
           Case{10, 10, 10, 317, 506},      // its ring cut by the top and left edges
           Case{0, 0, 3, 11, 24},           // a corner keeps a quarter and its edges
           Case{50, 50, -1, 0, 0},
           Case{50, 50, -0.3f, 1, 0},       // r × r still admits the centre
           Case{150, 50, 3, 0, 0},          // wholly off the image
           Case{-3, 50, 3, 1, 27},          // only its rightmost pixel and part of its ring reach in
       }) {
    Counts got = count(c.cx, c.cy, c.r, 100, 100);
    EXPECT_EQ(got.disc, c.disc) << c.cx << "," << c.cy << " r=" << c.r;
    EXPECT_EQ(got.ring, c.ring) << c.cx << "," << c.cy << " r=" << c.r;
  }
}

TEST(RoiGeometry, NotANumberScansEverythingAndMatchesNothing) {
  tw::ScanWindow window = tw::scan_window(5.0f, 5.0f, NAN, 12, 9);
  EXPECT_EQ(window.first_row, 0u);
  EXPECT_EQ(window.last_row, 8u);
  EXPECT_EQ(window.first_column, 0u);
  EXPECT_EQ(window.last_column, 11u);
  window = tw::scan_window(NAN, 4.0f, 1.0f, 12, 9);  // the other axis keeps its bounds
  EXPECT_EQ(window.first_column, 0u);
  EXPECT_EQ(window.last_column, 11u);
  EXPECT_EQ(window.first_row, 3u);
  EXPECT_EQ(window.last_row, 5u);
  for (auto [cx, cy, r] : {std::tuple{NAN, 5.0f, 2.0f}, std::tuple{5.0f, NAN, 2.0f},
                           std::tuple{5.0f, 5.0f, NAN}}) {
    Counts got = count(cx, cy, r, 12, 9);
    EXPECT_EQ(got.disc, 0u);
    EXPECT_EQ(got.ring, 0u);
  }
}

TEST(RoiGeometry, WindowBounds) {
  // Rows ⌊max(cy − ρ, 0)⌋ to ⌊min((ρ + cy) + 0.999, height − 1)⌋, likewise for columns.
  tw::ScanWindow w = tw::scan_window(10.2f, 4.5f, 2.0f, 100, 7);
  EXPECT_EQ(w.first_column, 8u);
  EXPECT_EQ(w.last_column, 13u);
  EXPECT_EQ(w.first_row, 2u);
  EXPECT_EQ(w.last_row, 6u);
  // Infinite or huge centres give empty windows rather than out-of-range conversions.
  EXPECT_TRUE(tw::scan_window(INFINITY, 3, 1, 10, 10).empty());
  EXPECT_TRUE(tw::scan_window(3, 3e30f, 1, 10, 10).empty());
  EXPECT_FALSE(tw::scan_window(3, 3, INFINITY, 10, 10).empty());
}

TEST(RoiGeometry, LastIndexNeverPassesTheImage) {
  // height − 1 = 16777219 rounds up to 16777220 in binary32; the window still ends on the
  // image's last row instead of one past it.
  tw::ScanWindow w = tw::scan_window(0.0f, 16777218.0f, 2.0f, 1, 16777220u);
  EXPECT_EQ(w.first_row, 16777216u);
  EXPECT_EQ(w.last_row, 16777219u);
  w = tw::scan_window(4294967295.0f, 0.0f, 1000.0f, 4294967295u, 1);
  EXPECT_EQ(w.first_column, 4294966272u);
  EXPECT_EQ(w.last_column, 4294967294u);
}

}  // namespace
