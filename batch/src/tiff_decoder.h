#pragma once
// TIFF files, read from memory with libtiff: gray of 8 or 16 bits or 32-bit floating point,
// RGB of 8 or 16 bits, uncompressed or LZW, Deflate or PackBits, in strips or tiles, in either
// byte order. One page is decoded; the file's page count is reported beside it. Files of 8-bit
// samples give the same pixels an opaque PNG of them would (they are not raw scans); the others
// give a raw scan's 16-bit gray image. Anything else is refused with the reason. The window
// reads TIFF files by the same rules (what it reads, what it refuses, how values become gray).
#include <cstdint>
#include <optional>
#include <span>

#include "image_file_structure.h"
#include "images.h"

namespace quorvel::batch {

struct DecodedTiff {
  std::optional<DecodedImage> image;  // 8-bit samples, as a PNG of them decodes
  std::optional<Gray16Image> raw;     // 16-bit or floating-point samples
  uint32_t pages = 1;
};

// `page` counts from 0. Throws DecodeError; nothing larger than `max_pixels` is decoded.
DecodedTiff decode_tiff(std::span<const uint8_t> bytes, uint32_t page = 0, bool allow_gray = true,
                        uint64_t max_pixels = kMaxDecodedPixels);

}  // namespace quorvel::batch
