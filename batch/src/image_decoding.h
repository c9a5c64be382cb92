#pragma once
// A PNG or JPEG file to the pixels the window's drawing surface would give for it, and any image
// file the batch reads to those pixels or to a raw scan's values.
#include <cstdint>
#include <optional>
#include <span>

#include "images.h"

namespace quorvel::batch {

// Throws DecodeError with the reason, for the user. Opaque gray images come out with one byte
// a pixel unless `allow_gray` is false.
DecodedImage decode_image(std::span<const uint8_t> bytes, bool allow_gray = true);

// What an image file holds: the pixels of a PNG, a JPEG or a TIFF of 8-bit samples, or, for a
// raw scan (a TIFF of 16-bit or floating-point samples, a 16-bit PNG), its 16-bit gray values.
struct DecodedFile {
  DecodedImage image;              // empty for a raw scan
  std::optional<Gray16Image> raw;  // the raw scan's values
  uint32_t pages = 1;              // a TIFF file may hold several; `page` was decoded
};

// `page` (from 0) is that of a TIFF file; other files have only the first. Throws DecodeError.
DecodedFile decode_file(std::span<const uint8_t> bytes, uint32_t page = 0);

// The drawing surface keeps colours premultiplied by alpha and divides them out again when
// they are read back, so a pixel that is not opaque comes back slightly changed (a clear one
// as black). The rounding here is the one that matched Chromium's for most pixels.
void premultiplied_round_trip(DecodedImage& image);

}  // namespace quorvel::batch
