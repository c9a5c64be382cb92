#include "array/find_array.h"

#include "array/array_nodes.h"
#include "array/blob_response.h"
#include "array/candidates.h"
#include "array/heap_sort.h"
#include "array/lattice_search.h"
#include "array/reduce.h"
#include "grayscale/eight_bit_view.h"

namespace tw {
namespace {

// A reduced image smaller than this on a side holds no array worth finding.
constexpr uint32_t kSmallestReducedSide = 12;

struct Trial {
  uint32_t polarity;  // 0 dark, 1 light
  uint32_t mode;
  double quality;
};

}  // namespace

FoundArray find_array(const uint8_t* gray, uint32_t width, uint32_t height) {
  const ReducedImage reduced = reduce_image(gray, width, height);
  if (!reduced.ok) return FoundArray{};
  if (reduced.width < kSmallestReducedSide || reduced.height < kSmallestReducedSide) {
    return FoundArray{true};
  }
  uint32_t first_scale = 0, last_scale = 0;
  scale_range(reduced.factor, first_scale, last_scale);
  const BlobMaps maps =
      blob_response(reduced.values.data(), reduced.width, reduced.height, first_scale, last_scale);
  if (!maps.ok) return FoundArray{};
  const CandidateList found[2] = {
      find_candidates(maps.dark.data(), maps.dark_scale.data(), maps.integral.data(), reduced.width,
                      reduced.height, 1),
      find_candidates(maps.light.data(), maps.light_scale.data(), maps.integral.data(),
                      reduced.width, reduced.height, -1)};
  if (!found[0].ok || !found[1].ok) return FoundArray{};
  const uint32_t most = found[0].count > found[1].count ? found[0].count : found[1].count;
  WorkBuffer<NodeIndex> indices(most);
  WorkBuffer<uint32_t> half_sides(most);
  if (most != 0 && (!indices.ok() || !half_sides.ok())) return FoundArray{};

  // Every popular scale of both polarities makes a lattice; they are tried best first.
  const SearchImage image{gray, width, height, reduced.factor};
  Trial trials[2 * kScaleModes];
  uint32_t trial_count = 0;
  for (uint32_t polarity = 0; polarity < 2; ++polarity) {
    uint32_t modes[kScaleModes];
    const uint32_t mode_count = popular_scales(found[polarity], modes);
    for (uint32_t m = 0; m < mode_count; ++m) {
      Fit fit;
      const FitStep step =
          fit_scale(image, found[polarity], modes[m], fit, indices.data(), half_sides.data());
      if (step == FitStep::kNoMemory) return FoundArray{};
      if (step == FitStep::kNone) continue;
      const double q = lattice_quality(image, fit, indices.data(), polarity == 0 ? 1 : -1);
      if (q < 0) return FoundArray{};
      if (q > 0) trials[trial_count++] = Trial{polarity, modes[m], q};
    }
  }
  heap_sort(trials, trial_count, [](const Trial& a, const Trial& b) {
    if (a.quality != b.quality) return a.quality > b.quality;
    if (a.polarity != b.polarity) return a.polarity < b.polarity;
    return a.mode < b.mode;
  });
  for (uint32_t t = 0; t < trial_count; ++t) {
    Fit fit;
    const uint32_t polarity = trials[t].polarity;
    if (fit_scale(image, found[polarity], trials[t].mode, fit, indices.data(), half_sides.data()) !=
        FitStep::kDone) {
      return FoundArray{};  // the same fit succeeded a moment ago: only memory can fail it
    }
    FoundArray array = choose_array_nodes(image, fit, indices.data(), polarity == 0 ? 1 : -1);
    if (!array.ok || array.rows != 0) return array;
  }
  return FoundArray{true};
}

FoundArray find_array(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling) {
  WorkBuffer<uint8_t> levels(uint64_t{width} * height);
  if (levels.size() != 0 && !levels.ok()) return FoundArray{};
  if (!to_eight_bits(gray, levels.size(), ceiling, levels.data())) return FoundArray{};
  FoundArray array = find_array(levels.data(), width, height);
  // Scores and their threshold back in the image's own units.
  const double scale = static_cast<double>(ceiling) / 255.0;
  array.threshold *= scale;
  for (uint64_t k = 0; k < uint64_t{array.rows} * array.columns; ++k) {
    array.nodes[k].score = static_cast<float>(static_cast<double>(array.nodes[k].score) * scale);
  }
  return array;
}

}  // namespace tw
