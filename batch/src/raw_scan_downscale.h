#pragma once
// A raw scan larger than the analysed bound (4096 px a side) is scaled down on its 16-bit values
// as the window scales it, by area: each pixel the mean, rounded half up, of the source pixels
// whose positions fall in it (columns floor(x × width ÷ new width) up to that of x + 1, rows
// likewise). An even region keeps its value, and sums shrink with the area.
#include "downscale.h"
#include "images.h"

namespace quorvel::batch {

Gray16Image downscale(const Gray16Image& image, ImageSize size);

}  // namespace quorvel::batch
