#pragma once
// How a raw scan's samples become the 16-bit gray values that are measured: the same rules as
// the window's, so that a file gives the same numbers in both.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::batch {

// A colour pixel of 16-bit samples: round((0.299 R + 0.587 G) + 0.114 B) in double precision,
// halves up, the workspace luma rule on the samples as they are.
uint16_t luma16(uint16_t r, uint16_t g, uint16_t b);

// Floating-point gray to 16 bits: values all within [0, 1] are fractions of the full range
// (floor(v × 65535 + 0.5)); otherwise values all within [0, 65535] are counts (floor(v + 0.5)).
// Throws DecodeError for anything else (a value below 0, above 65535, or not a number), which
// has no place on the scale the engine measures.
std::vector<uint16_t> float_gray_to_16(std::span<const float> values);

// The value from which a pixel is saturated. What the file declares (a TIFF's MaxSampleValue,
// 2^n − 1 of a PNG's sBIT chunk of n bits) when it lies below the sample depth's largest value
// and no pixel exceeds it; else that largest value (65535 for floating point). A PNG writer
// scales 12-bit data up to 16 bits as the format asks while keeping sBIT 12: a ceiling below
// the data would count those pixels as saturated and give them negative optical densities.
uint32_t raw_ceiling(unsigned bits_per_sample, bool floating, std::optional<uint32_t> declared,
                     uint16_t largest_value);

// The largest of the values (0 for none).
uint16_t largest_value(std::span<const uint16_t> values);

}  // namespace quorvel::batch
