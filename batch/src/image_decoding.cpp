#include "image_decoding.h"

#include <utility>

#include "decode_error.h"
#include "image_file_structure.h"
#include "jpeg_decoder.h"
#include "png_decoder.h"
#include "tiff_decoder.h"

namespace quorvel::batch {
namespace {

uint8_t premultiply(uint8_t value, uint32_t alpha) {
  return static_cast<uint8_t>((2 * value * alpha + 255) / 510);  // value × alpha / 255, halves up
}

uint8_t unpremultiply(uint8_t value, uint32_t alpha) {
  // value × 255 / alpha, an exact half going to the even neighbour.
  const uint32_t scaled = value * 255u;
  uint32_t quotient = scaled / alpha;
  const uint32_t twice_remainder = 2 * (scaled % alpha);
  if (twice_remainder > alpha || (twice_remainder == alpha && (quotient & 1) != 0)) ++quotient;
  return static_cast<uint8_t>(quotient > 255 ? 255 : quotient);
}

}  // namespace

void premultiplied_round_trip(DecodedImage& image) {
  if (image.gray) return;  // opaque
  uint8_t* pixel = image.pixels.data();
  const uint8_t* end = pixel + image.pixels.size();
  for (; pixel != end; pixel += 4) {
    const uint32_t alpha = pixel[3];
    if (alpha == 255) continue;
    for (int c = 0; c < 3; ++c) {
      pixel[c] = alpha == 0 ? 0 : unpremultiply(premultiply(pixel[c], alpha), alpha);
    }
  }
}

DecodedImage decode_image(std::span<const uint8_t> bytes, bool allow_gray) {
  const auto structure = image_file_structure(bytes);
  if (!structure) throw DecodeError("not a PNG or JPEG image");
  if (const auto refusal = decode_refusal(*structure)) throw DecodeError(*refusal);
  DecodedImage image = structure->kind == ImageKind::kPng ? decode_png(bytes, allow_gray)
                                                          : decode_jpeg(bytes, allow_gray);
  if (image.width == 0 || image.height == 0) throw DecodeError("the image has no pixels");
  if (structure->kind == ImageKind::kPng) premultiplied_round_trip(image);
  return image;
}

DecodedFile decode_file(std::span<const uint8_t> bytes, uint32_t page) {
  DecodedFile decoded;
  const auto kind = sniff_image_kind(bytes);
  if (!kind) throw DecodeError("not a PNG, JPEG or TIFF image");
  if (*kind == ImageKind::kTiff) {
    DecodedTiff tiff = decode_tiff(bytes, page);
    decoded.pages = tiff.pages;
    if (tiff.raw) {
      decoded.raw = std::move(tiff.raw);
    } else {
      decoded.image = std::move(*tiff.image);
    }
    return decoded;
  }
  if (page != 0) throw DecodeError("the file has only one page; --page applies to TIFF files");
  if (is_16_bit_png(bytes)) {
    // The same checks before decoding as for any PNG.
    const auto structure = image_file_structure(bytes);
    if (!structure) throw DecodeError("not a PNG, JPEG or TIFF image");
    if (const auto refusal = decode_refusal(*structure)) throw DecodeError(*refusal);
    decoded.raw = decode_png_16_bit(bytes);
    if (decoded.raw->width == 0 || decoded.raw->height == 0) {
      throw DecodeError("the image has no pixels");
    }
    return decoded;
  }
  decoded.image = decode_image(bytes);
  return decoded;
}

}  // namespace quorvel::batch
