#pragma once
// What a PNG or JPEG file says about itself before it is decoded: its kind (by content, not by
// name), the pixel size it declares and whether its structure runs to its end marker. The
// window refuses the same files by the same rules before its web view decodes them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorvel::batch {

// Images with more pixels than this are not decoded (16384 × 16384: 1 GiB of RGBA).
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{16384} * 16384;
// Nor images longer than this on a side (a JPEG cannot say more). Besides the pixels, the PNG
// decoder takes a row pointer for every row: at most 512 KB then, where a file of one pixel by
// 268 million rows would have asked for 2 GB of them.
inline constexpr uint32_t kMaxDecodedSide = 65535;

enum class ImageKind { kPng, kJpeg };

struct ImageFileStructure {
  ImageKind kind;
  uint32_t width;
  uint32_t height;
  bool complete;  // the file reaches its end marker (IEND, EOI) without running out of bytes
  // A JPEG file with a second frame header (SOF): its size is the first one's, which is the one
  // the decoder sizes its buffers by, and a second one makes the file unusable anyway.
  bool repeated_frame_header = false;
};

// The kind a file's first bytes announce, or none for any other content.
std::optional<ImageKind> sniff_image_kind(std::span<const uint8_t> head);

// The structure of a PNG or JPEG file, or none for bytes of another kind.
std::optional<ImageFileStructure> image_file_structure(std::span<const uint8_t> bytes);

// Why the file should not be decoded, or none when it may be.
std::optional<std::string> decode_refusal(const ImageFileStructure& structure);

}  // namespace quorvel::batch
