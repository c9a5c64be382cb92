#pragma once
// The 3 × 3 binary opening (erosion, then dilation, with a 3 × 3 square) that cleans the
// foreground mask of dot detection and that tw_op_m exports on its own.
#include <stdint.h>

namespace tw {

// Writes the opened mask of `mask` (width × height bytes, any non-zero byte is set) to
// `opened`: 255 for set, 0 for clear. Only pixels off the outermost rows and columns can
// be set, so specks, lines and spurs up to two pixels thick vanish, and so does the frame;
// an image less than 3 pixels wide or high opens to all 0.
//
// `opened` may be `mask` itself (detection opens in place) but must not overlap it
// otherwise. Answers false, having written nothing, when working memory cannot be had.
bool open_3x3(const uint8_t* mask, uint32_t width, uint32_t height, uint8_t* opened);

}  // namespace tw
