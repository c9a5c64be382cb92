// The engine memory each large operation takes for its own work on a 4096 × 4096 plate, 8-bit
// and 16-bit: the rolling-ball surface (tw_op_s), quantification with the rolling ball and no
// kept surface over 200 ROIs (tw_op_q), adaptive detection (tw_op_d) and Find Array (tw_op_a).
// Each runs once; the figures are the allocator's high-water mark above the caller's blocks
// (working_MiB), the memory's size after the call (memory_MiB, which never shrinks), and the
// working memory against one binary32 plane of the image (plane_ratio; 4 × 4096² bytes, 64 MiB),
// which is what the surface and the integral image used to take, and more.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "boundary/exports.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"
#include "tests/quantify_inputs.h"
#include "tests/working_peak.h"

namespace {

constexpr uint32_t kSide = 4096;
constexpr uint64_t kPixels = uint64_t{kSide} * kSide;
constexpr uint32_t kRollingBallRadius = 50;
constexpr uint32_t kRoiColumns = 20, kRoiRows = 10;
constexpr uint32_t kDotListCapacity = 4 + 1024 * 16;
constexpr uint32_t kArrayCapacity = 48 + 4096 * 16;
constexpr uint32_t kAdaptive = 4, kDarkOnLight = 0;

// The detection benchmark's membrane: light, slightly tilted, noisy, with an 8 × 12 grid of
// dark dots with soft edges.
std::vector<uint8_t> membrane8() {
  std::vector<uint8_t> gray(kPixels);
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

// Two bytes a pixel, little-endian: v × 257 with noise in the low byte.
std::vector<uint8_t> membrane16() {
  const std::vector<uint8_t> gray8 = membrane8();
  std::vector<uint8_t> gray(2 * kPixels);
  uint32_t noise = 12345;
  for (size_t i = 0; i < gray8.size(); ++i) {
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    gray[2 * i] = static_cast<uint8_t>(noise);
    gray[2 * i + 1] = gray8[i];
  }
  return gray;
}

// 200 ROIs of radius 20 spread over the whole plate, 20 columns by 10 rows.
std::vector<uint8_t> roi_grid() {
  std::vector<tw::testing::RoiInput> rois;
  for (uint32_t k = 0; k < kRoiColumns * kRoiRows; ++k) {
    const uint32_t grid_row = k / kRoiColumns;  // whole rows of the grid
    const float column = static_cast<float>(k % kRoiColumns);
    const float row = static_cast<float>(grid_row);
    const float cell = static_cast<float>(kSide) / kRoiColumns;
    rois.push_back({k + 1, cell * (column + 0.5f), 2.0f * cell * (row + 0.5f), 20.0f});
  }
  return tw::testing::roi_list(rois);
}

uint32_t copy_in(const std::vector<uint8_t>& bytes) {
  const uint32_t block = tw_op_alloc(static_cast<int32_t>(bytes.size()));
  std::memcpy(tw::memory::address(block), bytes.data(), bytes.size());
  return block;
}

enum Operation : int64_t { kSurface, kQuantifyRollingBall, kDetectAdaptive, kFindArray };
const char* const kNames[] = {"surface", "quantify_rolling_ball_200_rois", "detect_adaptive",
                              "find_array"};

// Runs the operation once on a fresh memory holding only its inputs and output.
void BM_WorkingMemory(benchmark::State& state) {
  const auto operation = static_cast<Operation>(state.range(0));
  const bool deep = state.range(1) == 16;
  const uint32_t ceiling = 65535;
  tw::memory::reset_native_memory();
  const uint32_t gray = copy_in(deep ? membrane16() : membrane8());
  const uint32_t gray_length = static_cast<uint32_t>(deep ? 2 * kPixels : kPixels);
  const std::vector<uint8_t> rois = roi_grid();
  const std::vector<uint8_t> settings = tw::testing::settings_record(0, 1, kRollingBallRadius, 5);
  const uint32_t list = copy_in(rois), record = copy_in(settings);
  const uint32_t out_capacity = operation == kSurface ? static_cast<uint32_t>(4 * kPixels)
                                : operation == kQuantifyRollingBall
                                    ? tw::testing::result_list_bytes(kRoiColumns * kRoiRows)
                                : operation == kDetectAdaptive ? kDotListCapacity
                                                               : kArrayCapacity;
  const uint32_t out = tw_op_alloc(static_cast<int32_t>(out_capacity));
  uint32_t answer = 0;
  auto call = [&] {
    switch (operation) {
      case kSurface:
        answer = deep ? tw_op_s16(gray, gray_length, kSide, kSide, ceiling, kRollingBallRadius,
                                  kDarkOnLight, out, out_capacity)
                      : tw_op_s(gray, gray_length, kSide, kSide, kRollingBallRadius, kDarkOnLight,
                                out, out_capacity);
        break;
      case kQuantifyRollingBall: {
        const auto size = static_cast<uint32_t>(rois.size());
        const auto settings_size = static_cast<uint32_t>(settings.size());
        answer = deep ? tw_op_q16(gray, gray_length, kSide, kSide, ceiling, list, size, record,
                                  settings_size, kDarkOnLight, out, out_capacity)
                      : tw_op_q(gray, gray_length, kSide, kSide, list, size, record, settings_size,
                                kDarkOnLight, out, out_capacity);
        break;
      }
      case kDetectAdaptive:
        answer = deep ? tw_op_d16(gray, gray_length, kSide, kSide, ceiling, 0x3F800000u,
                                  kDarkOnLight, kAdaptive, out, out_capacity)
                      : tw_op_d(gray, gray_length, kSide, kSide, 0x3F800000u, kDarkOnLight,
                                kAdaptive, out, out_capacity);
        break;
      case kFindArray:
        answer = deep ? tw_op_a16(gray, gray_length, kSide, kSide, ceiling, out, out_capacity)
                      : tw_op_a(gray, gray_length, kSide, kSide, out, out_capacity);
        break;
    }
  };
  uint64_t working = 0;
  for (auto _ : state) working = tw::testing::working_peak(call);
  constexpr double kMiB = 1048576.0;
  state.counters["answer_bytes"] = answer;
  state.counters["working_MiB"] = static_cast<double>(working) / kMiB;
  state.counters["memory_MiB"] = static_cast<double>(tw::memory::size()) / kMiB;
  state.counters["image_MiB"] = gray_length / kMiB;
  state.counters["plane_ratio"] = static_cast<double>(working) / (4.0 * kPixels);
  state.SetLabel(std::string(kNames[operation]) + (deep ? " 16-bit" : " 8-bit"));
  tw_op_free(out, static_cast<int32_t>(out_capacity));
  tw_op_free(record, static_cast<int32_t>(settings.size()));
  tw_op_free(list, static_cast<int32_t>(rois.size()));
  tw_op_free(gray, static_cast<int32_t>(gray_length));
}
BENCHMARK(BM_WorkingMemory)
    ->ArgsProduct({{kSurface, kQuantifyRollingBall, kDetectAdaptive, kFindArray}, {8, 16}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
