#pragma once
// The pages of a TIFF file, counted by walking its chain of image directories (IFDs) before the
// decoder reads any of them. A hostile file may chain millions of directories or link one back
// to an earlier one: the walk stops at a bound and at the first repeated offset.
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace quorvel::batch {

// More pages than any imager writes into one file; a longer chain is refused (by the window
// too).
inline constexpr uint32_t kMaxTiffPages = 1024;

// Whether the bytes start as a classic or a big TIFF file, in either byte order.
bool has_tiff_signature(std::span<const uint8_t> head);

// The number of pages (at least 1), or the reason the chain is unusable.
std::variant<uint32_t, std::string> count_tiff_pages(std::span<const uint8_t> bytes);

}  // namespace quorvel::batch
