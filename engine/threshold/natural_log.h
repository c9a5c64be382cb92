#pragma once

namespace tw {

// Natural logarithm in double precision, our own so that the native and wasm builds give
// the same bits without a C library. The classic argument reduction x = 2^k (1 + f) with
// a rational approximation of log(1 + f); error below one unit in the last place.
double natural_log(double x);

}  // namespace tw
