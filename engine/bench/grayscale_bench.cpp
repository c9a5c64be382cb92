// Whole-image passes at the largest size the interface sends (4096 × 4096 after
// down-scaling), through the exported operations as the interface calls them.
#include <benchmark/benchmark.h>

#include <cstring>

#include "boundary/exports.h"
#include "memory/linear_memory.h"

namespace {

constexpr uint32_t kSide = 4096;

void BM_GrayConversion(benchmark::State& state) {
  const uint32_t pixels = kSide * kSide;
  uint32_t rgba = tw_op_alloc(static_cast<int32_t>(4 * pixels));
  uint32_t out = tw_op_alloc(static_cast<int32_t>(pixels));
  uint8_t* bytes = tw::memory::address(rgba);
  for (uint32_t i = 0; i < 4 * pixels; ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  for (auto _ : state) benchmark::DoNotOptimize(tw_op_g(rgba, 4 * pixels, kSide, kSide, out));
  state.SetItemsProcessed(state.iterations() * pixels);
  tw_op_free(out, static_cast<int32_t>(pixels));
  tw_op_free(rgba, static_cast<int32_t>(4 * pixels));
}
BENCHMARK(BM_GrayConversion)->Unit(benchmark::kMillisecond);

void BM_Polarity(benchmark::State& state) {
  const uint32_t pixels = kSide * kSide;
  uint32_t gray = tw_op_alloc(static_cast<int32_t>(pixels));
  std::memset(tw::memory::address(gray), 77, pixels);
  for (auto _ : state) benchmark::DoNotOptimize(tw_op_p(gray, pixels, kSide, kSide));
  state.SetItemsProcessed(state.iterations() * pixels);
  tw_op_free(gray, static_cast<int32_t>(pixels));
}
BENCHMARK(BM_Polarity)->Unit(benchmark::kMillisecond);

// The facade allocates and frees the same sizes on every call; this is that pattern.
void BM_AllocFreeRound(benchmark::State& state) {
  for (auto _ : state) {
    uint32_t image = tw_op_alloc(16 << 20), rois = tw_op_alloc(4 + 16 * 96),
             settings = tw_op_alloc(16), out = tw_op_alloc(4 + 56 * 96);
    tw_op_free(out, 4 + 56 * 96);
    tw_op_free(settings, 16);
    tw_op_free(rois, 4 + 16 * 96);
    tw_op_free(image, 16 << 20);
  }
}
BENCHMARK(BM_AllocFreeRound);

}  // namespace
