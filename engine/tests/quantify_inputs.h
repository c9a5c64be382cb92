#pragma once
// Quantification inputs laid out as the boundary reads them, for tests and benchmarks.
#include <stdint.h>

#include <vector>

#include "boundary/records.h"

namespace tw::testing {

struct RoiInput {
  uint32_t id;
  float cx, cy, radius;
};

inline std::vector<uint8_t> roi_list(const std::vector<RoiInput>& rois) {
  using records::list_bytes;
  namespace roi = records::roi;
  std::vector<uint8_t> list(list_bytes(roi::kBytes, rois.size()));
  records::write_u32(list.data(), static_cast<uint32_t>(rois.size()));
  for (size_t k = 0; k < rois.size(); ++k) {
    uint8_t* record = list.data() + list_bytes(roi::kBytes, k);
    records::write_u32(record + roi::kId, rois[k].id);
    records::write_f32(record + roi::kCx, rois[k].cx);
    records::write_f32(record + roi::kCy, rois[k].cy);
    records::write_f32(record + roi::kRadius, rois[k].radius);
  }
  return list;
}

inline std::vector<uint8_t> settings_record(uint32_t quant_mode, uint32_t background_method,
                                            uint32_t rolling_ball_radius,
                                            float saturation_warn_percent) {
  namespace settings = records::settings;
  std::vector<uint8_t> record(settings::kBytes);
  records::write_u32(record.data() + settings::kQuantMode, quant_mode);
  records::write_u32(record.data() + settings::kBackgroundMethod, background_method);
  records::write_u32(record.data() + settings::kRollingBallRadius, rolling_ball_radius);
  records::write_f32(record.data() + settings::kSaturationWarnPercent, saturation_warn_percent);
  return record;
}

// Room for the results of `count` ROIs.
inline uint32_t result_list_bytes(uint32_t count) {
  return static_cast<uint32_t>(records::list_bytes(records::result::kBytes, count));
}

}  // namespace tw::testing
