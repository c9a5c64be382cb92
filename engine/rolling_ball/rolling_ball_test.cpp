// The rolling-ball surface against an independent brute force, and the properties its
// binary32 arithmetic guarantees.
#include "rolling_ball/rolling_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "memory/linear_memory_native.h"
#include "rolling_ball/lower_envelope.h"
#include "tests/fresh_memory.h"

namespace {

class RollingBall : public tw::testing::FreshEngineMemory {};

std::vector<float> envelope_of(std::vector<float> line, uint32_t radius) {
  const size_t n = line.size();
  std::vector<uint32_t> apex(n);
  std::vector<float> boundary(n + 1), key(n), value(n);
  tw::lower_envelope(line.data(), static_cast<uint32_t>(n), tw::parabola_of_radius(radius),
                     {apex.data(), boundary.data(), key.data(), value.data()});
  return line;
}

TEST_F(RollingBall, LineEnvelopes) {
  struct Case {
    std::vector<float> line;
    uint32_t radius;
    std::vector<float> envelope;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 10, 0}, 1, {0, 0.5f, 0}},
           {{0, 10, 0, 0, 0}, 2, {0, 0.25f, 0, 0, 0}},
           {{0, 100, 100, 100, 0}, 1, {0, 0.5f, 2, 0.5f, 0}},
           {{0, 100, 100, 100, 0}, 50, {0, 0.01f, 0.04f, 0.01f, 0}},
           {{7}, 3, {7}},
           // A sample lower than its neighbours' parabolas keeps its own value.
           {{9, 0, 9}, 1, {0.5f, 0, 0.5f}},
       }) {
    EXPECT_EQ(envelope_of(c.line, c.radius), c.envelope) << c.radius;
  }
}

// d[q] = min over p of f[p] + (q − p)² ÷ (2R) in double, over the whole 2-D image.
std::vector<double> brute_force(const std::vector<uint8_t>& gray, uint32_t width, uint32_t height,
                                uint32_t radius, bool invert) {
  std::vector<double> out(gray.size());
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      double best = INFINITY;
      for (uint32_t py = 0; py < height; ++py) {
        for (uint32_t px = 0; px < width; ++px) {
          double f = invert ? 255 - gray[py * width + px] : gray[py * width + px];
          double dx = double(x) - px, dy = double(y) - py;
          best = std::min(best, f + (dx * dx + dy * dy) / (2.0 * radius));
        }
      }
      out[y * width + x] = best;
    }
  }
  return out;
}

TEST_F(RollingBall, EnvelopeEqualsBruteForceMinimum) {
  std::mt19937 random(7);
  struct Shape {
    uint32_t width, height;
  };
  for (Shape shape : {Shape{1, 1}, Shape{1, 23}, Shape{31, 1}, Shape{17, 9}, Shape{40, 33}}) {
    for (uint32_t radius : {1u, 2u, 5u, 50u, 200u}) {
      for (bool invert : {false, true}) {
        std::vector<uint8_t> gray(size_t{shape.width} * shape.height);
        // Smooth hills with noise: parabolas of every width take part.
        for (uint32_t y = 0; y < shape.height; ++y) {
          for (uint32_t x = 0; x < shape.width; ++x) {
            double hill = 120 + 100 * std::sin(x * 0.4) * std::cos(y * 0.3);
            gray[y * shape.width + x] =
                static_cast<uint8_t>(std::clamp(hill + int(random() % 41) - 20, 0.0, 255.0));
          }
        }
        std::vector<float> plane(gray.size());
        const tw::Span all_columns{0, shape.width};
        ASSERT_TRUE(tw::rolling_ball_envelope(gray.data(), shape.width, shape.height, radius,
                                              invert, &all_columns, 1, plane.data()));
        std::vector<double> exact = brute_force(gray, shape.width, shape.height, radius, invert);
        for (size_t i = 0; i < plane.size(); ++i) {
          // Two binary32 passes over values below 512: a few units in the last place.
          ASSERT_NEAR(plane[i], exact[i], 1e-4 * std::max(1.0, exact[i]))
              << shape.width << "x" << shape.height << " R=" << radius << " invert=" << invert
              << " at " << i;
        }
      }
    }
  }
}

std::vector<float> surface_of(const std::vector<uint8_t>& gray, uint32_t width, uint32_t height,
                              uint32_t radius, bool invert) {
  std::vector<float> surface(gray.size());
  EXPECT_TRUE(tw::rolling_ball_surface(gray.data(), width, height, radius, invert, surface.data()));
  return surface;
}

TEST_F(RollingBall, SmoothingAndTurningBack) {
  // 3 × 3 of 0 with 100 in the centre: only the centre moves, to 0.5 ÷ 9.
  std::vector<uint8_t> spike = {0, 0, 0, 0, 100, 0, 0, 0, 0};
  std::vector<float> expected(9, 0.0f);
  expected[4] = 0.5f / 9.0f;
  EXPECT_EQ(surface_of(spike, 3, 3, 1, false), expected);
  // 200 around a 50 with the flag: the surface hangs over the dark centre.
  std::vector<uint8_t> pit = {200, 200, 200, 200, 50, 200, 200, 200, 200};
  expected.assign(9, 200.0f);
  // Inverted, the centre's envelope is 55.5 among 55s; the nine are added in reading order.
  float sum = 0.0f;
  for (float v : {55.0f, 55.0f, 55.0f, 55.0f, 55.5f, 55.0f, 55.0f, 55.0f, 55.0f}) sum += v;
  expected[4] = 255.0f - sum / 9.0f;
  EXPECT_EQ(surface_of(pit, 3, 3, 1, true), expected);
  EXPECT_NEAR(expected[4], 199.94444f, 1e-4);
}

TEST_F(RollingBall, RadiusZeroIsTheImageItself) {
  std::vector<uint8_t> gray = {0, 255, 17, 3, 99, 250};
  for (bool invert : {false, true}) {
    EXPECT_EQ(surface_of(gray, 3, 2, 0, invert), (std::vector<float>{0, 255, 17, 3, 99, 250}));
  }
}

TEST_F(RollingBall, ThinImagesAreNotSmoothed) {
  // One row: both passes run (the column pass on lines of one value) but no smoothing.
  EXPECT_EQ(surface_of({0, 10, 0}, 3, 1, 1, false), (std::vector<float>{0, 0.5f, 0}));
  EXPECT_EQ(surface_of({0, 10, 0}, 1, 3, 1, false), (std::vector<float>{0, 0.5f, 0}));
  EXPECT_EQ(surface_of({255, 245, 255, 255, 245, 255}, 3, 2, 1, true),
            (std::vector<float>{255, 254.5f, 255, 255, 254.5f, 255}));
}

TEST_F(RollingBall, UniformImagesStayUniformUpToAThousandPixels) {
  struct Case {
    uint32_t width, height;
  };
  for (Case c : {Case{1000, 1}, Case{1, 1000}, Case{1000, 4}, Case{3, 1000}}) {
    for (uint32_t radius : {1u, 7u, 50u, 200u}) {
      for (uint8_t level : {uint8_t{0}, uint8_t{133}, uint8_t{255}}) {
        std::vector<uint8_t> gray(size_t{c.width} * c.height, level);
        std::vector<float> surface = surface_of(gray, c.width, c.height, radius, level % 2);
        ASSERT_TRUE(
            std::all_of(surface.begin(), surface.end(), [&](float v) { return v == level; }))
            << c.width << "x" << c.height << " R=" << radius;
      }
    }
  }
}

TEST_F(RollingBall, LongUniformLinesRiseAtMostOneStepAndNeverSink) {
  // On 4096 samples, rounded boundaries can hand a sample to its neighbour's parabola:
  // the envelope then lies 1 ÷ (2R) above the value there, never below it.
  std::vector<uint8_t> gray(4096, 80);
  std::vector<float> surface = surface_of(gray, 4096, 1, 50, false);
  for (float v : surface) EXPECT_TRUE(v == 80.0f || v == 80.0f + 0.01f) << v;
  std::vector<float> turned = surface_of(gray, 4096, 1, 50, true);
  for (float v : turned) EXPECT_TRUE(v == 80.0f || v == 255.0f - (175.0f + 0.01f)) << v;
}

}  // namespace

namespace {

// Sorted spans that do not touch, drawn at random inside [0, size), possibly none.
std::vector<tw::Span> random_spans(std::mt19937& random, uint32_t size) {
  std::vector<tw::Span> spans;
  uint32_t at = random() % 4;
  while (at < size && spans.size() < 4) {
    const uint32_t end = std::min(size, at + 1 + static_cast<uint32_t>(random() % 9));
    spans.push_back({at, end});
    at = end + 1 + random() % 7;
  }
  return spans;
}

// A part's surface keeps only the columns it needs, in a plane of its own; at every pixel of
// the part it holds the whole surface's value, bit for bit, at every depth and polarity.
TEST_F(RollingBall, APartsPlaneHoldsTheWholeSurfacesValuesInItsColumnsAlone) {
  std::mt19937 random(21);
  for (int round = 0; round < 120; ++round) {
    const uint32_t width = 1 + random() % 60, height = 1 + random() % 40;
    const uint32_t radius = random() % 3 == 0 ? 0 : 1 + random() % 30;
    const bool invert = random() % 2 == 0, deep = random() % 2 == 0;
    const uint32_t ceiling = 1000 + random() % 3000;
    std::vector<uint8_t> gray(size_t{width} * height);
    std::vector<uint16_t> gray16(gray.size());
    for (size_t i = 0; i < gray.size(); ++i) {
      gray[i] = static_cast<uint8_t>(random());
      gray16[i] = static_cast<uint16_t>(random() % (ceiling + 100));
    }
    const std::vector<tw::Span> rows = random_spans(random, height);
    const std::vector<tw::Span> columns = random_spans(random, width);
    const tw::SurfacePart part{rows.data(), static_cast<uint32_t>(rows.size()), columns.data(),
                               static_cast<uint32_t>(columns.size())};
    const tw::SurfaceColumns layout(part, width);
    ASSERT_TRUE(layout.ok());
    uint32_t needed = 0;  // the part's columns and their neighbours
    for (uint32_t x = 0; x < width; ++x) {
      needed += std::any_of(columns.begin(), columns.end(), [x](const tw::Span& span) {
        return x + 1 >= span.first && x <= span.end;
      });
    }
    EXPECT_EQ(layout.count(), needed);
    std::vector<float> whole(gray.size()), plane(size_t{height} * layout.count() + 1);
    if (deep) {
      ASSERT_TRUE(tw::rolling_ball_surface(gray16.data(), width, height, ceiling, radius, invert,
                                           whole.data()));
      ASSERT_TRUE(tw::rolling_ball_surface(gray16.data(), width, height, ceiling, radius, invert,
                                           part, layout, plane.data()));
    } else {
      ASSERT_TRUE(
          tw::rolling_ball_surface(gray.data(), width, height, radius, invert, whole.data()));
      ASSERT_TRUE(tw::rolling_ball_surface(gray.data(), width, height, radius, invert, part, layout,
                                           plane.data()));
    }
    for (const tw::Span& r : rows) {
      for (uint32_t y = r.first; y < r.end; ++y) {
        for (const tw::Span& c : columns) {
          for (uint32_t x = c.first; x < c.end; ++x) {
            const float kept = plane[size_t{y} * layout.count() + layout.index(x)];
            ASSERT_EQ(std::bit_cast<uint32_t>(kept),
                      std::bit_cast<uint32_t>(whole[size_t{y} * width + x]))
                << width << "x" << height << " R=" << radius << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace
