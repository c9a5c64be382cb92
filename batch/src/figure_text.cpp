#include "figure_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvel::batch {
namespace {

// Latin and signs from Noto Sans, Chinese from Noto Sans CJK TC; fontconfig falls back further
// for anything else.
constexpr const char* kFontFamilies = "Noto Sans, Noto Sans CJK TC, sans-serif";

struct GObjectRelease {
  void operator()(void* object) const { g_object_unref(object); }
};
using Layout = std::unique_ptr<PangoLayout, GObjectRelease>;

// One context for the run: creating it loads the font configuration, which takes a while.
PangoContext* shared_context() {
  static PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  return context;
}

Layout text_layout(const std::string& text, double pixel_size) {
  Layout layout(pango_layout_new(shared_context()));
  PangoFontDescription* font = pango_font_description_from_string(kFontFamilies);
  pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_font_description_set_absolute_size(font, pixel_size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

TextSize measure_text(const std::string& text, double pixel_size) {
  const Layout layout = text_layout(text, pixel_size);
  TextSize size;
  pango_layout_get_pixel_size(layout.get(), &size.width, &size.height);
  return size;
}

void draw_text(DecodedImage& rgba, int64_t x, int64_t y, const std::string& text, double pixel_size,
               TextColour colour) {
  const Layout layout = text_layout(text, pixel_size);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  if (width <= 0 || height <= 0) return;
  // The letters' coverage, drawn apart and then blended into the image.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cairo = cairo_create(surface);
  pango_cairo_update_context(cairo, shared_context());
  pango_cairo_show_layout(cairo, layout.get());
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  const uint8_t* coverage = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row) {
    const int64_t image_y = y + row;
    if (image_y < 0 || image_y >= rgba.height) continue;
    for (int column = 0; column < width; ++column) {
      const int64_t image_x = x + column;
      if (image_x < 0 || image_x >= rgba.width) continue;
      const unsigned alpha = coverage[static_cast<size_t>(row) * stride + column];
      if (alpha == 0) continue;
      uint8_t* p = &rgba.pixels[(static_cast<uint64_t>(image_y) * rgba.width +
                                 static_cast<uint64_t>(image_x)) *
                                4];
      const uint8_t ink[3] = {colour.r, colour.g, colour.b};
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((ink[c] * alpha + p[c] * (255 - alpha) + 127) / 255);
      p[3] = 255;
    }
  }
  cairo_surface_destroy(surface);
}

int missing_glyphs(const std::string& text) {
  return pango_layout_get_unknown_glyphs_count(text_layout(text, 20).get());
}

}  // namespace quorvel::batch
