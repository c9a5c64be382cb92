// Dot detection on a 4096 × 4096 synthetic membrane with an 8 × 12 grid of dots, through
// tw_op_d as the interface calls it. Reports the engine memory the call needed (the memory
// never shrinks, so its size after the first call is the peak).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "boundary/exports.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"

namespace {

constexpr uint32_t kSide = 4096;
constexpr uint32_t kDotListCapacity = 4 + 1024 * 16;

// The same image as frontend/bench/detect.mjs draws: a light, slightly tilted background
// with noise, and dark dots with soft edges on an 8 × 12 grid.
void draw_membrane(uint8_t* gray) {
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t hash = (x * 73856093u) ^ (y * 19349663u);
      double v = 190.0 + 20.0 * x / kSide + (hash >> 28);
      const double cx = (x % 341) - 170.0, cy = (y % 512) - 255.0;
      const double d = std::sqrt(cx * cx + cy * cy);
      if (x < 12 * 341 && d < 110) v -= d < 90 ? 120 : 120 * (110 - d) / 20;
      gray[uint64_t{y} * kSide + x] = static_cast<uint8_t>(v);
    }
  }
}

void BM_Detect(benchmark::State& state) {
  const uint32_t method = static_cast<uint32_t>(state.range(0));
  tw::memory::reset_native_memory();
  const uint32_t pixels = kSide * kSide;
  const uint32_t gray = tw_op_alloc(static_cast<int32_t>(pixels));
  const uint32_t out = tw_op_alloc(kDotListCapacity);
  draw_membrane(tw::memory::address(gray));
  const uint64_t before = tw::memory::size();
  uint32_t answer = 0;
  for (auto _ : state) {
    answer = tw_op_d(gray, pixels, kSide, kSide, 0x3F800000u, 0, method, out, kDotListCapacity);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["dots"] = (answer - 4) / 16.0;
  state.counters["peak_MiB"] = tw::memory::size() / 1048576.0;
  state.counters["working_MiB"] = (tw::memory::size() - before) / 1048576.0;
  state.SetLabel(method == 4 ? "adaptive" : "otsu");
  tw_op_free(out, kDotListCapacity);
  tw_op_free(gray, static_cast<int32_t>(pixels));
}
BENCHMARK(BM_Detect)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
