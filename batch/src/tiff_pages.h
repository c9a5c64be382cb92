#pragma once
// The pages of a TIFF file, counted by walking its chain of image directories (IFDs) before the
// decoder reads any of them. A hostile file may chain millions of directories or link one back
// to an earlier one: the walk stops at a bound and at the first repeated offset.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::batch {

// More pages than any imager writes into one file; a longer chain is refused (by the window
// too).
inline constexpr uint32_t kMaxTiffPages = 1024;

// Whether the bytes start as a classic or a big TIFF file, in either byte order.
bool has_tiff_signature(std::span<const uint8_t> head);

struct TiffPageSize {
  uint32_t width = 0, height = 0;  // 0 where a directory does not say
};

// The pages, each with the size its directory declares, or the reason the chain is unusable.
// The sizes are read here so that a page too large to decode is refused before the decoder
// takes memory by them.
std::variant<std::vector<TiffPageSize>, std::string> tiff_pages(std::span<const uint8_t> bytes);

}  // namespace quorvel::batch
