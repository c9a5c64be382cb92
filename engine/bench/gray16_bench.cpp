// 16-bit gray images beside the same images at 8 bits, measured in the same run: annular
// quantification of 96 ROIs (radius 20) and the rolling ball at 4096 × 4096, and array
// finding at 4096 × 4096. The 16-bit image is the 8-bit one × 257 plus noise in the low byte,
// so that the ring medians meet many low bytes. Each 16-bit figure should stay within 1.5×
// its 8-bit one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "boundary/exports.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"
#include "tests/quantify_inputs.h"

namespace {

constexpr uint32_t kSide = 4096;
constexpr uint32_t kColumns = 12, kRows = 8, kRois = kColumns * kRows;
constexpr uint32_t kArrayCapacity = 48 + 4096 * 16;

// A light membrane with a gradient, a 12 × 8 grid of dark dots with soft edges, and noise.
std::vector<uint8_t> membrane8() {
  std::vector<uint8_t> gray(size_t{kSide} * kSide);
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
  return gray;
}

// Two bytes a pixel, little-endian: v × 257 with the low byte replaced by noise.
std::vector<uint8_t> membrane16(const std::vector<uint8_t>& gray8) {
  std::vector<uint8_t> gray(gray8.size() * 2);
  uint32_t noise = 12345;
  for (size_t i = 0; i < gray8.size(); ++i) {
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    gray[2 * i] = static_cast<uint8_t>(noise);
    gray[2 * i + 1] = gray8[i];
  }
  return gray;
}

std::vector<uint8_t> roi_grid() {
  std::vector<tw::testing::RoiInput> rois;
  for (uint32_t k = 0; k < kRois; ++k) {
    const uint32_t row = k / kColumns;  // whole rows of the grid
    const uint32_t column = k % kColumns;
    rois.push_back({k + 1, 170.0f + 341.0f * static_cast<float>(column),
                    255.0f + 512.0f * static_cast<float>(row), 20.0f});
  }
  return tw::testing::roi_list(rois);
}

uint32_t copy_in(const std::vector<uint8_t>& bytes) {
  const uint32_t p = tw_op_alloc(static_cast<int32_t>(bytes.size()));
  std::memcpy(tw::memory::address(p), bytes.data(), bytes.size());
  return p;
}

// The image stays in engine memory; each iteration is one quantification call.
void quantify(benchmark::State& state, bool sixteen, uint32_t method) {
  tw::memory::reset_native_memory();
  const std::vector<uint8_t> gray8 = membrane8();
  const std::vector<uint8_t> gray = sixteen ? membrane16(gray8) : gray8;
  const std::vector<uint8_t> rois = roi_grid();
  const std::vector<uint8_t> settings = tw::testing::settings_record(1, method, 60, 5);
  const uint32_t image = copy_in(gray), list = copy_in(rois), set = copy_in(settings);
  const uint32_t length = static_cast<uint32_t>(gray.size());
  const uint32_t list_length = static_cast<uint32_t>(rois.size());
  const uint32_t capacity = tw::testing::result_list_bytes(kRois);
  const uint32_t out = tw_op_alloc(static_cast<int32_t>(capacity));
  for (auto _ : state) {
    benchmark::DoNotOptimize(sixteen ? tw_op_q16(image, length, kSide, kSide, 65535, list,
                                                 list_length, set, 16, 0, out, capacity)
                                     : tw_op_q(image, length, kSide, kSide, list, list_length, set,
                                               16, 0, out, capacity));
  }
}

void BM_QuantifyAnnular_8bit(benchmark::State& state) { quantify(state, false, 0); }
void BM_QuantifyAnnular_16bit(benchmark::State& state) { quantify(state, true, 0); }
void BM_QuantifyRollingBall_8bit(benchmark::State& state) { quantify(state, false, 1); }
void BM_QuantifyRollingBall_16bit(benchmark::State& state) { quantify(state, true, 1); }
BENCHMARK(BM_QuantifyAnnular_8bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantifyAnnular_16bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantifyRollingBall_8bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantifyRollingBall_16bit)->Unit(benchmark::kMillisecond);

void find_array(benchmark::State& state, bool sixteen) {
  tw::memory::reset_native_memory();
  const std::vector<uint8_t> gray8 = membrane8();
  const std::vector<uint8_t> gray = sixteen ? membrane16(gray8) : gray8;
  const uint32_t image = copy_in(gray), length = static_cast<uint32_t>(gray.size());
  const uint32_t out = tw_op_alloc(kArrayCapacity);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sixteen ? tw_op_a16(image, length, kSide, kSide, 65535, out, kArrayCapacity)
                : tw_op_a(image, length, kSide, kSide, out, kArrayCapacity));
  }
  state.counters["present"] = tw::memory::address(out)[12];
}

void BM_FindArray_8bit(benchmark::State& state) { find_array(state, false); }
void BM_FindArray_16bit(benchmark::State& state) { find_array(state, true); }
BENCHMARK(BM_FindArray_8bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindArray_16bit)->Unit(benchmark::kMillisecond);

}  // namespace
