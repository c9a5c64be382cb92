#include "grayscale/grayscale.h"

#include "memory/byte_sums.h"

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
// Weighted sums of four pixels in 32-bit lanes: the even bytes (R, B) and odd bytes (G, A)
// of each pixel become 16-bit lanes, and one pairwise multiply-add per half gives
// 299 R + 114 B and 587 G + 0 A. Since 1000 = 8 × 125, the quotient by 1000 is that of
// (sum + 500) >> 3 by 125; the shifted sums (at most 31 937) fit 16-bit lanes.
v128_t eighths_of_four(v128_t pixels) {
  const v128_t red_blue = wasm_v128_and(pixels, wasm_i16x8_splat(0x00ff));
  const v128_t green_alpha = wasm_u16x8_shr(pixels, 8);
  const v128_t weighted = wasm_i32x4_add(
      wasm_i32x4_add(wasm_i32x4_dot_i16x8(red_blue, wasm_i32x4_splat(114 << 16 | 299)),
                     wasm_i32x4_dot_i16x8(green_alpha, wasm_i32x4_splat(587))),
      wasm_i32x4_splat(500));
  return wasm_u32x4_shr(weighted, 3);
}

// x div 125 for 0 <= x < 32 768 as (x × 16 777 + 2^14) >> 21: the rounding multiply gives
// the >> 15, a shift the rest. 125 × 16 777 falls short of 2^21 by 27, so a quotient q loses
// 27 q, which the rounding term 2^14 covers for every q up to 606; and it is too small to
// lift x = 125 q + 124 into the next quotient.
v128_t div125(v128_t eighths) {
  return wasm_u16x8_shr(wasm_i16x8_q15mulr_sat(eighths, wasm_i16x8_splat(16777)), 6);
}

v128_t gray_of_sixteen(const uint8_t* p) {
  const v128_t low = wasm_u16x8_narrow_i32x4(eighths_of_four(wasm_v128_load(p)),
                                             eighths_of_four(wasm_v128_load(p + 16)));
  const v128_t high = wasm_u16x8_narrow_i32x4(eighths_of_four(wasm_v128_load(p + 32)),
                                              eighths_of_four(wasm_v128_load(p + 48)));
  return wasm_u8x16_narrow_i16x8(div125(low), div125(high));
}
#endif

}  // namespace

void rgba_to_gray(const uint8_t* rgba, uint64_t pixel_count, uint8_t* gray) {
  uint64_t i = 0;
#ifdef __wasm_simd128__
  // Two blocks of 16 a round: measured faster than one in V8.
  for (; i + 32 <= pixel_count; i += 32) {
    const v128_t first = gray_of_sixteen(rgba + 4 * i);
    const v128_t second = gray_of_sixteen(rgba + 4 * i + 64);
    wasm_v128_store(gray + i, first);
    wasm_v128_store(gray + i + 16, second);
  }
#endif
  for (; i < pixel_count; ++i) gray[i] = gray_of(rgba + 4 * i);
}

uint32_t polarity_code(const uint8_t* gray, uint32_t width, uint32_t height) {
  const uint32_t shorter = width < height ? width : height;
  const uint32_t band = shorter / 10 > 1 ? shorter / 10 : 1;
  // Rows inside the top and bottom bands split into a left band, the interior and a right
  // band; a row too narrow to have interior columns is border throughout.
  const uint64_t interior_columns = width > 2 * uint64_t{band} ? width - 2 * uint64_t{band} : 0;
  uint64_t border_sum = 0, interior_sum = 0, interior_rows = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = gray + uint64_t{y} * width;
    if (y < band || y >= height - band || interior_columns == 0) {
      border_sum += sum_of_bytes(row, width);
    } else {
      border_sum += sum_of_bytes(row, band) + sum_of_bytes(row + width - band, band);
      interior_sum += sum_of_bytes(row + band, interior_columns);
      ++interior_rows;
    }
  }
  const uint64_t interior_count = interior_rows * interior_columns;
  const uint64_t border_count = uint64_t{width} * height - interior_count;
  const uint64_t border_mean = border_sum / border_count;
  const uint64_t interior_mean = interior_count == 0 ? 0 : interior_sum / interior_count;
  return border_mean <= interior_mean ? 1u : 0u;
}

}  // namespace tw
