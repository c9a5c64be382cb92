// Labels on the figures are set in real fonts: Chinese group names and signs such as ★, which
// the window shows, are drawn as letters, not as boxes.
#include "figure_text.h"

#include <gtest/gtest.h>

#include <set>

#include "figure.h"

namespace quorvel::batch {
namespace {

TEST(FigureText, EveryScriptTheWindowShowsHasItsGlyphs) {
  for (const std::string text : {"A1", "對照組", "★", "WT ★ 實驗組 α-syn"})
    EXPECT_EQ(missing_glyphs(text), 0) << text;
  // The check itself sees a character no font has (a private-use code point).
  EXPECT_GT(missing_glyphs("\xEE\x80\x80"), 0);
}

TEST(FigureText, AChineseLabelIsDrawnAsLettersAboveItsRoi) {
  DecodedImage image{200, 120, std::vector<uint8_t>(200 * 120 * 4, 255)};
  const Roi roi{1, 100, 90, 20, RoiType::kSample, "對照組★", ""};
  const DecodedImage figure = draw_figure(image, {roi});
  // The label's ink above the circle: many distinct shades of its edges (a box outline or an
  // empty label would give few pixels of one or two shades).
  std::set<uint32_t> shades;
  size_t inked = 0;
  for (uint32_t y = 0; y < 60; ++y) {
    for (uint32_t x = 0; x < 200; ++x) {
      const uint8_t* p = &figure.pixels[(y * 200 + x) * 4];
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      ++inked;
      shades.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  EXPECT_GT(inked, 200u);
  EXPECT_GT(shades.size(), 10u);
}

}  // namespace
}  // namespace quorvel::batch
