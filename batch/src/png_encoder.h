#pragma once
#include <stdexcept>
#include <string>

#include "images.h"

namespace quorvel::batch {

struct EncodeError : std::runtime_error {
  explicit EncodeError(const std::string& reason) : std::runtime_error(reason) {}
};

// Writes the image as an 8-bit RGBA PNG file, under a temporary name until it is complete.
// Throws EncodeError with the reason.
void write_png(const std::string& path, const DecodedImage& decoded);

}  // namespace quorvel::batch
