#pragma once
// The kinds of image the batch handles: the decoded pixels, as the window's drawing surface
// hands them out, the 8-bit gray image measured from them, and a raw scan's 16-bit gray image,
// measured in the instrument's own units.
#include <cstdint>
#include <vector>

namespace quorvel::batch {

// Decoded pixels as the window's drawing surface gives them: RGBA, 4 bytes a pixel. An image
// that is opaque gray throughout (R = G = B, A = 255), the usual blot, may be held with its gray
// value alone, 1 byte a pixel: it stands for exactly the same RGBA and spares most of the work.
struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // row-major: R G B A, or the gray value when `gray`
  bool gray = false;

  uint32_t channels() const { return gray ? 1 : 4; }
};

// The same image with 4 bytes a pixel.
DecodedImage expanded_to_rgba(const DecodedImage& image);

struct GrayImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width × height bytes, row-major
};

// A raw scan (a TIFF of 16 bits or floating point, a 16-bit PNG): its values as recorded, up to
// the ceiling, the largest value the instrument can record (1 to 65535). Pixels at or above it
// are saturated.
struct Gray16Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint16_t> pixels;  // width × height values, row-major
  uint32_t ceiling = 65535;
};

enum class Polarity { kDarkOnLight, kLightOnDark };

}  // namespace quorvel::batch
