#pragma once
// Measurement of circular ROIs on a gray image: pixel statistics of each ROI's disc, a
// background estimate (median of a ring around the disc, or the mean of the rolling-ball
// surface under it), the corrected signal, its share of the strongest ROI, CTCF and optical
// density. Counts and sums are exact 64-bit integers. On 8-bit images every other value is
// binary32 in the order the comments state; on 16-bit images it is binary64, rounded once to
// binary32 as it is written, since 16-bit sums outgrow binary32 (quantify.cpp says how).
//
// Saturated pixels are those where the signal runs out of range: at the ceiling (255 for 8-bit
// images, the instrument's largest value for 16-bit ones) for light-on-dark, at 0 for
// dark-on-light.
#include <stdint.h>

#include "grayscale/polarity.h"

namespace tw {

struct RoiSpec {
  uint32_t id;
  float cx, cy, radius;
};

// Optical density is computed only in the second mode.
enum class QuantMode : uint8_t { kGrayscale, kOpticalDensity };
enum class BackgroundMethod : uint8_t { kAnnularRing, kRollingBall, kNone };

struct QuantOptions {
  QuantMode quant_mode;
  BackgroundMethod background_method;
  uint32_t rolling_ball_radius;
  float saturation_warn_percent;
  Polarity polarity;
};

struct RoiMeasurement {
  uint32_t id;
  float mean, integrated_density, background, corrected, relative_percent;
  bool saturated;
  float saturated_percent, raw_int_den, ctcf;
  float od;  // NaN when not computed
};

// Measures rois[0 .. count) into results[0 .. count). False when working memory could not be
// obtained.
bool quantify_rois(const uint8_t* gray, uint32_t width, uint32_t height, const RoiSpec* rois,
                   uint64_t count, const QuantOptions& options, RoiMeasurement* results);

// The same measurement with the rolling-ball surface given instead of computed: the whole
// surface of this image for the options' radius and polarity, width × height values as
// rolling_ball_surface writes them (only the rolling-ball method uses it). The answers are
// those of quantify_rois, bit for bit, since that one reads the same values where it reads.
// Takes no working memory, so it cannot fail.
void quantify_rois_on_surface(const uint8_t* gray, uint32_t width, uint32_t height,
                              const RoiSpec* rois, uint64_t count, const QuantOptions& options,
                              const float* surface, RoiMeasurement* results);

// The same measurements of a 16-bit image, whose instrument reaches `ceiling` (1 to 65535):
// results are in the image's own units, optical density is taken against the ceiling.
bool quantify_rois(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling,
                   const RoiSpec* rois, uint64_t count, const QuantOptions& options,
                   RoiMeasurement* results);
void quantify_rois_on_surface(const uint16_t* gray, uint32_t width, uint32_t height,
                              uint32_t ceiling, const RoiSpec* rois, uint64_t count,
                              const QuantOptions& options, const float* surface,
                              RoiMeasurement* results);

}  // namespace tw
