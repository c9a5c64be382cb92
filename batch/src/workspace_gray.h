#pragma once
// The window's own gray conversion and polarity rule, used when it installs an image; every
// quantification measures this gray image. They differ from the engine's operations in small,
// deliberate ways: the luma is summed in double precision, so a few exact halves land just
// below .5, and the border band has no lower limit and compares exact means.
#include "images.h"

namespace quorvel::batch {

// Each pixel: round((0.299 R + 0.587 G) + 0.114 B) in double precision, halves up; alpha unused.
GrayImage workspace_luma(const DecodedImage& image);

// "dark-on-light" when the mean of the band along the edges (a tenth of the shorter side,
// rounded down, possibly none) is above the mean inside it; otherwise "light-on-dark".
Polarity border_band_polarity(const GrayImage& gray);
// The same rule over a raw scan's values.
Polarity border_band_polarity(const Gray16Image& gray);

}  // namespace quorvel::batch
