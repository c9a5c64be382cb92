#include "raw_scan_downscale.h"

#include <vector>

#include "script_numbers.h"

namespace quorvel::batch {

Gray16Image downscale(const Gray16Image& image, ImageSize size) {
  // The window divides in double precision and rounds down; with sides below 2^16 the products
  // are exact and the quotient never lands on the wrong side of a whole number, so integer
  // division gives the same starts.
  const auto column_start = [&](uint64_t x) { return x * image.width / size.width; };
  const auto row_start = [&](uint64_t y) { return y * image.height / size.height; };
  Gray16Image out{size.width, size.height,
                  std::vector<uint16_t>(uint64_t{size.width} * size.height), image.ceiling};
  // Sums of at most 2^32 values of 65535 are exact in double precision.
  std::vector<double> sums(size.width);
  std::vector<uint64_t> counts(size.width);
  for (uint32_t y = 0; y < size.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(counts.begin(), counts.end(), 0);
    for (uint64_t sy = row_start(y); sy < row_start(y + 1); ++sy) {
      const uint16_t* row = image.pixels.data() + sy * image.width;
      for (uint32_t x = 0; x < size.width; ++x) {
        const uint64_t from = column_start(x), to = column_start(x + 1);
        for (uint64_t sx = from; sx < to; ++sx) sums[x] += row[sx];
        counts[x] += to - from;
      }
    }
    for (uint32_t x = 0; x < size.width; ++x) {
      out.pixels[uint64_t{y} * size.width + x] =
          static_cast<uint16_t>(script_round(sums[x] / static_cast<double>(counts[x])));
    }
  }
  return out;
}

}  // namespace quorvel::batch
