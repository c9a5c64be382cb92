#pragma once
// The batch's calls into the engine, through the same exported operations and records the
// window's facade uses: inputs copied into the engine's memory, numbers written to binary32
// fields rounded to nearest, every block freed again.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "images.h"
#include "layout.h"

namespace quorvel::batch {

// The engine could not obtain working memory for a call.
struct EngineFailure : std::runtime_error {
  EngineFailure() : std::runtime_error("the analysis engine ran out of working memory") {}
};

// The engine's memory could not be reserved at all: the process may not map that much
// address space (a virtual memory limit, `ulimit -v`).
struct EngineReservationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Has the engine reserve its memory's address range now, before any file is touched. The
// engine itself cannot report a failed reservation (it aborts), so the batch tries the same
// reservation first. Throws EngineReservationError with the reason.
void reserve_engine_memory();

struct RoiResult {
  uint32_t id = 0;
  float mean = 0, integrated_density = 0, background = 0, corrected = 0, relative_percent = 0;
  bool saturated = false;
  float saturated_percent = 0, raw_int_den = 0, ctcf = 0;
  std::optional<float> od;  // absent unless computed
};

struct ArrayNode {
  uint32_t row = 0, column = 0;
  float cx = 0, cy = 0;  // the dot's refined centre; the lattice node when it holds no dot
  float score = 0;
  bool present = false;
};

struct FoundArray {
  uint32_t rows = 0, columns = 0;  // 0 × 0: no array
  Polarity polarity = Polarity::kDarkOnLight;
  float radius = 0;
  float column_step_x = 0, column_step_y = 0;  // for the angle of the rows
  std::vector<ArrayNode> nodes;                // rows × columns, row by row
};

// The printed array the engine finds on a gray image. Throws EngineFailure.
FoundArray find_array(const GrayImage& gray);
// On a raw scan, through the engine's 16-bit operation: the score in the image's units.
FoundArray find_array(const Gray16Image& gray);

// One result per ROI, in list order; empty when the engine answers 0 (as the window's facade
// decodes it). Throws EngineFailure.
std::vector<RoiResult> quantify(const GrayImage& gray, const std::vector<Roi>& rois,
                                Polarity polarity, const QuantSettings& settings);
// On a raw scan, through the engine's 16-bit operation: every value in the image's units,
// saturation counted at its ceiling (light dots) or at 0 (dark dots).
std::vector<RoiResult> quantify(const Gray16Image& gray, const std::vector<Roi>& rois,
                                Polarity polarity, const QuantSettings& settings);

}  // namespace quorvel::batch
