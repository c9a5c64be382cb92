// libFuzzer target: any bytes as an image file, through the structure reader that decides what
// may be decoded and, for a file it lets through that is small, through the decoders; TIFF
// files through the page walk and libtiff, read from memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decode_error.h"
#include "image_decoding.h"
#include "image_file_structure.h"
#include "png_decoder.h"
#include "tiff_decoder.h"
#include "tiff_pages.h"

namespace {

// Larger images only cost time here; their sizes are what the structure reader is for.
constexpr uint64_t kDecodedPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvel::batch;
  const std::span<const uint8_t> bytes(data, size);
  if (has_tiff_signature(bytes)) {
    try {
      decode_tiff(bytes, 0, true, kDecodedPixels);
      decode_tiff(bytes, 1, false, kDecodedPixels);
    } catch (const DecodeError&) {
    }
    return 0;
  }
  const auto structure = image_file_structure(bytes);
  if (!structure || decode_refusal(*structure)) return 0;
  if (uint64_t{structure->width} * structure->height > kDecodedPixels) return 0;
  try {
    if (is_16_bit_png(bytes)) decode_png_16_bit(bytes);
    decode_image(bytes);
  } catch (const DecodeError&) {
  }
  return 0;
}
