#pragma once
// Base-10 logarithm of a binary32 value, correctly rounded to binary32 (ties to even).
// Float logarithms of different libraries disagree in the last bit; a correctly rounded
// result is the one value every build and every platform can agree on, so optical densities
// are reproducible anywhere.

namespace tw {

// log10(x) for every binary32 x: -infinity for ±0, NaN for negative x and NaN, +infinity for
// +infinity, exactly k for x = 10^k.
float log10_binary32(float x);

}  // namespace tw
