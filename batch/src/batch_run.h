#pragma once
// One run of quorvel-batch: every image of the command line measured with the same layout (or
// its own array), the rows written as they come, failures listed at the end.
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "engine_calls.h"
#include "layout.h"
#include "prepared_image.h"

namespace quorvel::batch {

// The image shows no array that Find Array could measure.
struct NoArrayError : std::runtime_error {
  NoArrayError() : std::runtime_error("no array of dots found") {}
};

struct MeasuredImage {
  PreparedImage image;
  std::vector<Roi> rois;
  std::vector<RoiResult> results;
  Polarity polarity = Polarity::kDarkOnLight;
  QuantSettings settings;
  std::string array_summary;  // "3 × 8, 4.2°" when the array was found on the image
};

// With a fixed layout its ROIs and settings apply, and its polarity when it has one (else the
// image's own); without, the array found on the image gives the ROIs and the polarity. A raw
// scan is measured on its own values. `page` (from 0) is that of a TIFF file.
// Throws DecodeError, NoArrayError, EngineFailure.
MeasuredImage measure_image(std::span<const uint8_t> file_bytes,
                            const std::optional<Layout>& fixed_layout, uint32_t page = 0);

// Runs the batch; messages go to `messages`. Answers the exit status.
int run_batch(const CommandLine& command, std::FILE* messages, bool messages_on_terminal);

}  // namespace quorvel::batch
