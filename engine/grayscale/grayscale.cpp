#include "grayscale/grayscale.h"

#include "memory/pixel_sums.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace tw {

namespace {

uint8_t gray_of(const uint8_t* p) {
  uint32_t weighted = 299u * p[0] + 587u * p[1] + 114u * p[2] + 500u;
  return static_cast<uint8_t>(weighted / 1000u);
}

#ifdef __wasm_simd128__
// The module converts 16 pixels at a time with the same integer arithmetic, reorganised for
// 128-bit lanes; a test runs every RGB colour through it.
//
// Four pixels in 32-bit lanes: the even bytes (R, B) and odd bytes (G, A) of each pixel become
// 16-bit lanes, and one pairwise multiply-add per half gives 299 R + 114 B and 587 G + 0 A.
// Since 1000 = 8 × 125, the quotient by 1000 is that of x = (sum + 500) >> 3 by 125. x is at
// most 31 937, so it fits the low half of its lane, and the 2^19 added with the 500 leaves
// exactly 1 in the high half. A second multiply-add then gives 16 777 x + 2^14, and
// (16 777 x + 2^14) >> 21 = x div 125: 125 × 16 777 falls short of 2^21 by 27 per quotient q,
// which 2^14 covers for every q up to 606, and it is too small to lift x = 125 q + 124 into
// the next quotient.
v128_t gray_of_four(v128_t pixels) {
  const v128_t red_blue = wasm_v128_and(pixels, wasm_i16x8_splat(0x00ff));
  const v128_t green_alpha = wasm_u16x8_shr(pixels, 8);
  const v128_t weighted = wasm_i32x4_add(
      wasm_i32x4_add(wasm_i32x4_dot_i16x8(red_blue, wasm_i32x4_splat(114 << 16 | 299)),
                     wasm_i32x4_dot_i16x8(green_alpha, wasm_i32x4_splat(587))),
      wasm_i32x4_splat(500 + (1 << 19)));
  const v128_t eighths_and_one = wasm_u32x4_shr(weighted, 3);
  const v128_t scaled =
      wasm_i32x4_dot_i16x8(eighths_and_one, wasm_i32x4_splat(16384 << 16 | 16777));
  return wasm_u32x4_shr(scaled, 21);
}

v128_t gray_of_sixteen(const uint8_t* p) {
  const v128_t low = wasm_u16x8_narrow_i32x4(gray_of_four(wasm_v128_load(p)),
                                             gray_of_four(wasm_v128_load(p + 16)));
  const v128_t high = wasm_u16x8_narrow_i32x4(gray_of_four(wasm_v128_load(p + 32)),
                                              gray_of_four(wasm_v128_load(p + 48)));
  return wasm_u8x16_narrow_i16x8(low, high);
}

// The module has no prefetch instruction, and the conversion spends so many instructions on
// each 64-byte line that the processor can only run a few lines ahead of it, waiting for memory
// and computing by turns. Reading one word of every line first lets many lines arrive at
// once; the conversion then finds them in cache. The sum only keeps the reads.
volatile uint32_t touched_sum;

void touch_lines(const uint8_t* bytes, uint64_t length) {
  uint32_t sum = 0;
  for (uint64_t offset = 0; offset < length; offset += 64) {
    uint32_t word;
    __builtin_memcpy(&word, bytes + offset, 4);
    sum += word;
  }
  touched_sum = sum;
}
#endif

}  // namespace

void rgba_to_gray(const uint8_t* rgba, uint64_t pixel_count, uint8_t* gray) {
  uint64_t i = 0;
#ifdef __wasm_simd128__
  touch_lines(rgba, 4 * pixel_count);
  for (; i + 16 <= pixel_count; i += 16) wasm_v128_store(gray + i, gray_of_sixteen(rgba + 4 * i));
#endif
  for (; i < pixel_count; ++i) gray[i] = gray_of(rgba + 4 * i);
}

namespace {

// The band rule over pixels of either depth: the sums are exact 64-bit integers, so the
// means are the same truncating integer means at 8 and at 16 bits.
template <typename Pixel>
Polarity band_polarity(const Pixel* gray, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return Polarity::kDarkOnLight;  // as the boundary answers
  const uint32_t shorter = width < height ? width : height;
  const uint32_t band = shorter / 10 > 1 ? shorter / 10 : 1;
  // Rows inside the top and bottom bands split into a left band, the interior and a right
  // band; a row too narrow to have interior columns is border throughout.
  const uint64_t interior_columns = width > 2 * uint64_t{band} ? width - 2 * uint64_t{band} : 0;
  uint64_t border_sum = 0, interior_sum = 0, interior_rows = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const Pixel* row = gray + uint64_t{y} * width;
    if (y < band || y >= height - band || interior_columns == 0) {
      border_sum += sum_of_pixels(row, width);
    } else {
      border_sum += sum_of_pixels(row, band) + sum_of_pixels(row + width - band, band);
      interior_sum += sum_of_pixels(row + band, interior_columns);
      ++interior_rows;
    }
  }
  const uint64_t interior_count = interior_rows * interior_columns;
  const uint64_t border_count = uint64_t{width} * height - interior_count;
  const uint64_t border_mean = border_sum / border_count;
  const uint64_t interior_mean = interior_count == 0 ? 0 : interior_sum / interior_count;
  return border_mean <= interior_mean ? Polarity::kLightOnDark : Polarity::kDarkOnLight;
}

}  // namespace

Polarity image_polarity(const uint8_t* gray, uint32_t width, uint32_t height) {
  return band_polarity(gray, width, height);
}

Polarity image_polarity(const uint16_t* gray, uint32_t width, uint32_t height) {
  return band_polarity(gray, width, height);
}

}  // namespace tw
