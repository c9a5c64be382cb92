#include "figure.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "figure_text.h"
#include "png_encoder.h"

namespace quorvel::batch {
namespace {

struct Colour {
  uint8_t r, g, b;
};

constexpr Colour kSampleColour = {0x88, 0xE2, 0xFF};
constexpr Colour kStandardColour = {0xA8, 0x9D, 0xFF};
constexpr Colour kShadow = {0x10, 0x10, 0x10};

class Canvas {
 public:
  explicit Canvas(DecodedImage& image) : image_(image) {}

  void set(int64_t x, int64_t y, Colour c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* p =
        &image_.pixels[(static_cast<uint64_t>(y) * image_.width + static_cast<uint64_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }

  // A ring of the given thickness; a dashed one shows every other twelfth of a half turn.
  void circle(double cx, double cy, double radius, double thickness, Colour c, bool dashed) {
    const double outer = radius + thickness / 2, inner = std::max(0.0, radius - thickness / 2);
    const int64_t x0 = static_cast<int64_t>(std::floor(cx - outer)),
                  x1 = static_cast<int64_t>(std::ceil(cx + outer));
    const int64_t y0 = static_cast<int64_t>(std::floor(cy - outer)),
                  y1 = static_cast<int64_t>(std::ceil(cy + outer));
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, image_.height - 1); ++y) {
      for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, image_.width - 1);
           ++x) {
        const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < inner || d > outer) continue;
        if (dashed) {
          const double turn = std::atan2(dy, dx) / (std::numbers::pi / 12);
          if (static_cast<int64_t>(std::floor(turn)) % 2 != 0) continue;
        }
        set(x, y, c);
      }
    }
  }

 private:
  DecodedImage& image_;
};

std::string label_of(const Roi& roi) {
  std::string text = roi.label.empty() ? std::to_string(roi.id) : roi.label;
  if (roi.type == RoiType::kStandard) text += '*';
  return text;
}

}  // namespace

DecodedImage draw_figure(const DecodedImage& image, const std::vector<Roi>& rois) {
  DecodedImage figure = expanded_to_rgba(image);
  for (size_t i = 3; i < figure.pixels.size(); i += 4) figure.pixels[i] = 255;
  Canvas canvas(figure);
  // Strokes and letters grow with the image, so that they stay readable on a large plate.
  const double thickness = std::max(1.0, std::round(std::min(image.width, image.height) / 600.0));
  for (const Roi& roi : rois) {
    const Colour colour = roi.type == RoiType::kStandard ? kStandardColour : kSampleColour;
    canvas.circle(roi.cx, roi.cy, roi.radius, thickness, colour, roi.type == RoiType::kStandard);
  }
  for (const Roi& roi : rois) {
    const Colour colour = roi.type == RoiType::kStandard ? kStandardColour : kSampleColour;
    // Letters about as high as the old 7-pixel font drawn 1 to 6 times over.
    const double letter_size = 7.0 * std::clamp(std::round(roi.radius / 10), 1.0, 6.0);
    const double shadow_offset = std::max(1.0, std::round(letter_size / 7));
    const std::string text = label_of(roi);
    const TextSize size = measure_text(text, letter_size);
    // Centred above the circle.
    const int64_t x = std::llround(roi.cx) - size.width / 2;
    const int64_t y = std::llround(roi.cy - roi.radius - thickness) - size.height;
    const auto offset = static_cast<int64_t>(shadow_offset);
    draw_text(figure, x + offset, y + offset, text, letter_size, {kShadow.r, kShadow.g, kShadow.b});
    draw_text(figure, x, y, text, letter_size, {colour.r, colour.g, colour.b});
  }
  return figure;
}

void write_figure(const std::string& path, const DecodedImage& image,
                  const std::vector<Roi>& rois) {
  try {
    write_png(path, draw_figure(image, rois));
  } catch (const EncodeError& error) {
    throw FigureError("cannot write the figure " + path + ": " + error.what());
  }
}

std::string FigureNames::path_for(const std::string& image_path) {
  const std::string stem = std::filesystem::path(image_path).stem().string();
  std::string name = stem + ".png";
  for (int n = 2; used_.count(name) != 0; ++n) name = stem + " (" + std::to_string(n) + ").png";
  used_.insert(name);
  return (std::filesystem::path(folder_) / name).string();
}

}  // namespace quorvel::batch
