#include "prepared_image.h"

#include <utility>

#include "display_window.h"
#include "downscale.h"
#include "image_decoding.h"
#include "raw_scan_downscale.h"
#include "workspace_gray.h"

namespace quorvel::batch {

PreparedImage prepare_image(std::span<const uint8_t> file_bytes, uint32_t page) {
  PreparedImage prepared;
  DecodedFile file = decode_file(file_bytes, page);
  prepared.pages = file.pages;
  if (file.raw) {
    prepared.raw = std::move(file.raw);
    prepared.original_width = prepared.raw->width;
    prepared.original_height = prepared.raw->height;
    if (const auto size = downscaled_size(prepared.raw->width, prepared.raw->height)) {
      prepared.raw = downscale(*prepared.raw, *size);
    }
    prepared.decoded = display_rendering(*prepared.raw, automatic_display_window(*prepared.raw));
    prepared.polarity = border_band_polarity(*prepared.raw);
    return prepared;
  }
  prepared.decoded = std::move(file.image);
  prepared.original_width = prepared.decoded.width;
  prepared.original_height = prepared.decoded.height;
  if (const auto size = downscaled_size(prepared.decoded.width, prepared.decoded.height)) {
    prepared.decoded = downscale(prepared.decoded, *size);
  }
  prepared.gray = workspace_luma(prepared.decoded);
  prepared.polarity = border_band_polarity(prepared.gray);
  return prepared;
}

}  // namespace quorvel::batch
