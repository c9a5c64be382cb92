#pragma once
// Base-10 logarithm of a binary32 value, correctly rounded to binary32 (ties to even).
// Float logarithms of different libraries disagree in the last bit; a correctly rounded
// result is the one value every build and every platform can agree on, so optical densities
// are reproducible anywhere.

namespace tw {

// log10(x) for every binary32 x: -infinity for ±0, NaN for negative x and NaN, +infinity for
// +infinity, exactly k for x = 10^k.
float log10_binary32(float x);

// log10 of a binary64 value rounded once to binary32 (ties to even), for quotients that only
// binary64 holds exactly enough (16-bit optical densities). The same double-double steps as
// log10_binary32, whose reduced argument is here rounded once (a relative error of 2^-53),
// so the answer is the correctly rounded value except within about 2^-50 of a binary32
// halfway point; whatever it answers there, every build answers the same. The same special
// values as log10_binary32.
float log10_to_binary32(double x);

}  // namespace tw
