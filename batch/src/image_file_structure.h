#pragma once
// What a PNG or JPEG file says about itself before it is decoded: its kind (by content, not by
// name), the pixel size it declares and whether its structure runs to its end marker. The
// window refuses the same files by the same rules before its web view decodes them. TIFF files
// are recognised here too; their structure is read by the TIFF decoder (tiff_decoder.h).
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

enum class ImageKind { kPng, kJpeg, kTiff };

struct ImageFileStructure {
  ImageKind kind;
  uint32_t width;
  uint32_t height;
  bool complete;  // the file reaches its end marker (IEND, EOI) without running out of bytes
  // A JPEG file with a second frame header (SOF): its size is the first one's, which is the one
  // the decoder sizes its buffers by, and a second one makes the file unusable anyway.
  bool repeated_frame_header = false;
};

// Raw scans (TIFF files and 16-bit PNGs) are read up to this size; other images have no limit
// of their own beyond their pixel size.
inline constexpr size_t kMaxRawScanFileBytes = size_t{256} << 20;

// The kind a file's first bytes announce, or none for any other content.
std::optional<ImageKind> sniff_image_kind(std::span<const uint8_t> head);

// Whether the first bytes are those of a PNG whose samples have 16 bits (its header's depth).
bool is_16_bit_png(std::span<const uint8_t> head);

// The most bytes of a file read as an image, from its first 32 bytes: kMaxRawScanFileBytes for
// a raw scan, else none.
std::optional<size_t> image_file_limit(std::span<const uint8_t> head);

// The structure of a PNG or JPEG file, or none for bytes of another kind (a TIFF file too).
std::optional<ImageFileStructure> image_file_structure(std::span<const uint8_t> bytes);

// Why the file should not be decoded, or none when it may be.
std::optional<std::string> decode_refusal(const ImageFileStructure& structure);

// Why an image of this size should not be decoded (see the limits above), or none.
std::optional<std::string> size_refusal(uint32_t width, uint32_t height,
                                        uint64_t max_pixels = kMaxDecodedPixels);

}  // namespace quorvel::batch
