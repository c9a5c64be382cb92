#include "image_file_structure.h"

#include <algorithm>
#include <array>

#include "tiff_pages.h"

namespace quorvel::batch {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kIhdr = 0x49484452;
constexpr uint32_t kIend = 0x49454E44;

uint32_t big_endian_u32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

bool has_png_signature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

bool has_jpeg_signature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<ImageFileStructure> png_structure(std::span<const uint8_t> bytes) {
  if (bytes.size() < 24 || !has_png_signature(bytes)) return std::nullopt;
  if (big_endian_u32(bytes, 12) != kIhdr) return std::nullopt;
  ImageFileStructure structure{ImageKind::kPng, big_endian_u32(bytes, 16),
                               big_endian_u32(bytes, 20), false};
  // Chunks: length, type, data, CRC. The file is complete when IEND is reached within it.
  uint64_t at = 8;
  while (at + 12 <= bytes.size()) {
    const uint64_t next = at + 12 + big_endian_u32(bytes, at);
    if (next > bytes.size()) break;
    if (big_endian_u32(bytes, at + 4) == kIend) {
      structure.complete = true;
      break;
    }
    at = next;
  }
  return structure;
}

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA;
bool is_restart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }
// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning) share the range but do not.
bool is_frame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageFileStructure> jpeg_structure(std::span<const uint8_t> bytes) {
  if (!has_jpeg_signature(bytes)) return std::nullopt;
  const size_t size = bytes.size();
  // Reads past the end answer no byte, as the window's typed-array reads answer undefined.
  auto byte_at = [&](size_t at) -> int { return at < size ? bytes[at] : -1; };
  std::optional<ImageFileStructure> structure;
  size_t at = 2;
  for (;;) {
    // A marker: 0xFF (any number of fill bytes) and a code.
    if (byte_at(at) != 0xFF) break;
    while (byte_at(at) == 0xFF) ++at;
    if (at >= size) break;
    const uint8_t marker = bytes[at++];
    if (marker == kEoi) {
      if (structure) structure->complete = true;
      return structure;
    }
    if (marker == kSoi || marker == 0x01 || is_restart(marker)) continue;
    if (at + 2 > size) break;
    const size_t length = size_t{bytes[at]} << 8 | bytes[at + 1];
    if (length < 2) break;
    if (is_frame(marker) && at + 7 <= size) {
      if (structure) {
        structure->repeated_frame_header = true;
        return structure;
      }
      const uint32_t height = uint32_t{bytes[at + 3]} << 8 | bytes[at + 4];
      const uint32_t width = uint32_t{bytes[at + 5]} << 8 | bytes[at + 6];
      structure = ImageFileStructure{ImageKind::kJpeg, width, height, false};
    }
    at += length;
    if (marker == kSos) {
      // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
      while (at + 1 < size &&
             !(bytes[at] == 0xFF && bytes[at + 1] != 0 && !is_restart(bytes[at + 1]))) {
        ++at;
      }
      if (at + 1 >= size) break;
    }
    if (at >= size) break;
  }
  return structure;
}

}  // namespace

std::optional<ImageKind> sniff_image_kind(std::span<const uint8_t> head) {
  if (has_png_signature(head)) return ImageKind::kPng;
  if (has_jpeg_signature(head)) return ImageKind::kJpeg;
  if (has_tiff_signature(head)) return ImageKind::kTiff;
  return std::nullopt;
}

bool is_16_bit_png(std::span<const uint8_t> head) {
  // The signature, IHDR's length and type, width, height, then the bit depth.
  return head.size() >= 25 && has_png_signature(head) && big_endian_u32(head, 12) == kIhdr &&
         head[24] == 16;
}

std::optional<size_t> image_file_limit(std::span<const uint8_t> head) {
  if (has_tiff_signature(head) || is_16_bit_png(head)) return kMaxRawScanFileBytes;
  return std::nullopt;
}

std::optional<ImageFileStructure> image_file_structure(std::span<const uint8_t> bytes) {
  if (auto png = png_structure(bytes)) return png;
  return jpeg_structure(bytes);
}

std::optional<std::string> decode_refusal(const ImageFileStructure& structure) {
  const std::string kind = structure.kind == ImageKind::kPng ? "PNG" : "JPEG";
  if (structure.repeated_frame_header) return "the JPEG file is damaged: a second frame header";
  if (!structure.complete) return "the " + kind + " file is cut off before its end";
  return size_refusal(structure.width, structure.height);
}

std::optional<std::string> size_refusal(uint32_t width, uint32_t height, uint64_t max_pixels) {
  if (width > kMaxDecodedSide || height > kMaxDecodedSide ||
      uint64_t{width} * height > max_pixels) {
    return "the image of " + std::to_string(width) + "×" + std::to_string(height) +
           " pixels is too large to decode";
  }
  return std::nullopt;
}

}  // namespace quorvel::batch
