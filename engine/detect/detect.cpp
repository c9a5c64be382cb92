#include "detect/detect.h"

#include "detect/components.h"
#include "detect/smoothing.h"
#include "grayscale/eight_bit_view.h"
#include "morphology/opening.h"
#include "threshold/binarize.h"

namespace tw {
namespace {

constexpr float kFourPi = 12.566371f;
constexpr float kPi = 3.14159274f;

bool passes(const Component& c, uint64_t max_area, const DotFilter& filter) {
  if (c.area < filter.min_area) return false;
  if (c.area > max_area) return false;
  if (c.boundary == 0) return false;
  return !(circularity(c.area, c.boundary) < filter.min_circularity);
}

}  // namespace

float circularity(uint64_t area, uint64_t boundary) {
  const float count = static_cast<float>(boundary);
  return (static_cast<float>(area) * kFourPi) / (count * count);
}

DotList detect_dots(const uint8_t* gray, uint32_t width, uint32_t height, float sensitivity,
                    Polarity polarity, ThresholdMethod method) {
  // The opening clears every pixel of an image this narrow, so nothing could be found.
  if (width < 3 || height < 3) return DotList{true};
  const uint64_t pixels = uint64_t{width} * height;

  // One plane carries the smoothed image, then the foreground mask, then the opened mask:
  // each step reads a pixel only before it writes it, or (the opening) only rows it has
  // finished with.
  WorkBuffer<uint8_t> plane(pixels);
  if (!plane.ok() || !smooth_binomial5(gray, width, height, plane.data())) return DotList{};
  const Binarization kind =
      binarize(plane.data(), width, height, sensitivity, polarity, method, plane.data());
  if (kind == Binarization::kFailed) return DotList{};
  if (!open_3x3(plane.data(), width, height, plane.data())) return DotList{};

  const ComponentList found = label_components(plane.data(), width, height);
  if (!found.ok) return DotList{};
  const DotFilter& filter = kind == Binarization::kAdaptive ? kAdaptiveFilter : kGlobalFilter;
  const uint64_t max_area = pixels / 4;
  uint32_t count = 0;
  for (uint32_t i = 0; i < found.count; ++i) count += passes(found.components[i], max_area, filter);

  WorkBuffer<Dot> dots(count);
  if (count != 0 && !dots.ok()) return DotList{};
  uint32_t next = 0;
  for (uint32_t i = 0; i < found.count; ++i) {
    const Component& c = found.components[i];
    if (!passes(c, max_area, filter)) continue;
    const double area = static_cast<double>(c.area);
    dots[next++] = Dot{static_cast<float>(c.sum_x / area), static_cast<float>(c.sum_y / area),
                       __builtin_sqrtf(static_cast<float>(c.area) / kPi)};
  }
  return DotList{true, count, static_cast<WorkBuffer<Dot>&&>(dots)};
}

DotList detect_dots(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                    float sensitivity, Polarity polarity, ThresholdMethod method) {
  if (width < 3 || height < 3) return DotList{true};
  WorkBuffer<uint8_t> levels(uint64_t{width} * height);
  if (!levels.ok()) return DotList{};
  if (!to_eight_bits(gray, levels.size(), ceiling, levels.data())) return DotList{};
  return detect_dots(levels.data(), width, height, sensitivity, polarity, method);
}

}  // namespace tw
