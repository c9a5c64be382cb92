#pragma once
// Text on the figures, drawn with Pango and Cairo in the Noto fonts, so that every label and
// group name the window shows (Chinese, Greek, signs such as ★) can be drawn, not just A–Z and
// digits.
#include <cstdint>
#include <string>

#include "images.h"

namespace quorvel::batch {

struct TextColour {
  uint8_t r, g, b;
};

struct TextSize {
  int width = 0;
  int height = 0;
};

// The size of the text set in letters `pixel_size` high.
TextSize measure_text(const std::string& text, double pixel_size);

// Draws the text with its top-left corner at (x, y) onto an RGBA image (4 bytes a pixel),
// blended by the letters' coverage; what falls outside the image is left out.
void draw_text(DecodedImage& rgba, int64_t x, int64_t y, const std::string& text, double pixel_size,
               TextColour colour);

// How many characters of the text no installed font has (they would show as boxes).
int missing_glyphs(const std::string& text);

}  // namespace quorvel::batch
