#pragma once
// PNG files to the pixels the window's web view hands out: palettes, gray levels and low bit
// depths expanded, 16-bit samples cut to their high byte, transparency kept as alpha. Gamma and
// colour-profile chunks are not applied, and an orientation in an eXIf chunk is not either.
// Gray files without transparency come out as a gray image (unless `allow_gray` is false).
#include <cstdint>
#include <span>

#include "images.h"

namespace quorvel::batch {

// Throws DecodeError.
DecodedImage decode_png(std::span<const uint8_t> bytes, bool allow_gray = true);

// A 16-bit PNG as a raw scan: gray values as stored, colour by luma16, alpha and transparency
// unused; the ceiling by raw_ceiling (raw_scan_values.h), from an sBIT chunk if there is one.
// Throws DecodeError.
Gray16Image decode_png_16_bit(std::span<const uint8_t> bytes);

}  // namespace quorvel::batch
