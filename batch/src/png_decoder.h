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

// A 16-bit PNG as a raw scan: gray values as stored, colour by luma16 (raw_scan_values.h),
// alpha and transparency unused. With an sBIT chunk (the samples' significant bits, n), the
// samples are shifted back to their n bits, as the format stores them scaled up, and the
// ceiling is 2^n − 1; without, it is 65535. Throws DecodeError.
Gray16Image decode_png_16_bit(std::span<const uint8_t> bytes);

}  // namespace quorvel::batch
