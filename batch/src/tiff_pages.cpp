#include "tiff_pages.h"

#include <algorithm>
#include <unordered_set>

namespace quorvel::batch {
namespace {

struct Reader {
  std::span<const uint8_t> bytes;
  bool little_endian;

  // The unsigned value of `size` bytes at `at`, or none past the end.
  bool read(uint64_t at, unsigned size, uint64_t& value) const {
    if (at > bytes.size() || bytes.size() - at < size) return false;
    value = 0;
    for (unsigned i = 0; i < size; ++i) {
      const uint64_t byte = bytes[at + (little_endian ? size - 1 - i : i)];
      value = value << 8 | byte;
    }
    return true;
  }
};

constexpr uint64_t kImageWidth = 256, kImageLength = 257;
constexpr uint64_t kShort = 3, kLong = 4, kLong8 = 16;

}  // namespace

bool has_tiff_signature(std::span<const uint8_t> head) {
  if (head.size() < 4) return false;
  const bool little = head[0] == 'I' && head[1] == 'I';
  const bool big = head[0] == 'M' && head[1] == 'M';
  if (!little && !big) return false;
  const unsigned version = little ? head[2] | head[3] << 8 : head[2] << 8 | head[3];
  return version == 42 || version == 43;
}

std::variant<std::vector<TiffPageSize>, std::string> tiff_pages(std::span<const uint8_t> bytes) {
  if (!has_tiff_signature(bytes)) return std::string("not a TIFF file");
  const Reader reader{bytes, bytes[0] == 'I'};
  uint64_t version = 0;
  reader.read(2, 2, version);
  const bool big = version == 43;
  // Classic TIFF: 2-byte entry count, 12-byte entries, 4-byte offsets; BigTIFF: 8, 20 and 8.
  const unsigned offset_size = big ? 8 : 4, count_size = big ? 8 : 2, entry_size = big ? 20 : 12;
  uint64_t offset = 0;
  if (!reader.read(big ? 8 : 4, offset_size, offset) || offset == 0) {
    return std::string("the TIFF file has no image directory");
  }
  std::unordered_set<uint64_t> visited;
  std::vector<TiffPageSize> pages;
  while (offset != 0) {
    if (!visited.insert(offset).second) {
      return std::string("the TIFF file's chain of pages loops back on itself");
    }
    uint64_t entries = 0;
    if (!reader.read(offset, count_size, entries)) {
      if (pages.empty()) return std::string("the TIFF file's first image directory is missing");
      break;  // a broken link after the first page: the pages before it are still readable
    }
    if (pages.size() == kMaxTiffPages) {
      return "the TIFF file has more than " + std::to_string(kMaxTiffPages) + " pages";
    }
    pages.emplace_back();
    // An entry count too large for the file ends the chain, as an offset past its end does.
    if (entries > bytes.size() / entry_size) break;
    for (uint64_t k = 0; k < entries; ++k) {
      const uint64_t entry = offset + count_size + k * entry_size;
      uint64_t tag = 0, type = 0, value = 0;
      if (!reader.read(entry, 2, tag) || !reader.read(entry + 2, 2, type)) break;
      if (tag != kImageWidth && tag != kImageLength) continue;
      // A SHORT, LONG or LONG8 value sits in the entry itself, at the start of its value field.
      const unsigned size = type == kShort ? 2 : type == kLong ? 4 : type == kLong8 ? 8 : 0;
      if (size == 0 || !reader.read(entry + 4 + offset_size, size, value)) continue;
      const auto side = static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
      (tag == kImageWidth ? pages.back().width : pages.back().height) = side;
    }
    if (!reader.read(offset + count_size + entries * entry_size, offset_size, offset)) break;
  }
  return pages;
}

}  // namespace quorvel::batch
