#pragma once
// An image file made ready as the window makes it when it installs an image: decoded, down-
// scaled to at most 4096 px a side, converted to the gray image every measurement reads, and
// given the polarity of the border-band rule. A raw scan is measured on its 16-bit values,
// scaled down by area when larger (raw_scan_downscale.h); its pixels are then only a picture of
// them (display_window.h).
#include <cstdint>
#include <optional>
#include <span>

#include "images.h"

namespace quorvel::batch {

struct PreparedImage {
  DecodedImage decoded;            // what figures draw on
  GrayImage gray;                  // measured, unless the image is a raw scan
  std::optional<Gray16Image> raw;  // a raw scan's values, measured in its own units
  Polarity polarity = Polarity::kDarkOnLight;
  uint32_t original_width = 0, original_height = 0;  // as decoded, before down-scaling
  uint32_t pages = 1;                                // in the file (TIFF)
};

// `page` (from 0) of a TIFF file. Throws DecodeError.
PreparedImage prepare_image(std::span<const uint8_t> file_bytes, uint32_t page = 0);

}  // namespace quorvel::batch
