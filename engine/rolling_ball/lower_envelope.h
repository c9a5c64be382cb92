#pragma once
// The parabolic lower envelope of one line of samples: d[q] = min over p of
// f[p] + (q − p)² ÷ (2R), by the linear-time envelope of parabolas, in binary32 with a fixed
// order of operations so that every build gives the same bits.
#include <stdint.h>

namespace tw {

// The parabola's scale a = 1 ÷ (R + R), R rounded to binary32 and doubled first, and a + a.
struct Parabola {
  float a;
  float twice_a;
};
Parabola parabola_of_radius(uint32_t radius);

// Working lists for lines of up to `capacity` samples, owned by the caller so that one set
// serves every line of a pass.
struct EnvelopeScratch {
  uint32_t* apex;     // positions of the parabolas on the envelope, `capacity` entries
  float* boundary;    // where each apex's parabola starts to win, `capacity` + 1 entries
  float* apex_key;    // (a × v) × v + f[v] of each apex
  float* apex_value;  // f[v] of each apex
};

// Replaces line[0 .. length) by its lower envelope; length ≥ 1.
void lower_envelope(float* line, uint32_t length, Parabola parabola,
                    const EnvelopeScratch& scratch);

}  // namespace tw
