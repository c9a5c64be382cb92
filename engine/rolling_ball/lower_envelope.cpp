#include "rolling_ball/lower_envelope.h"

namespace tw {

Parabola parabola_of_radius(uint32_t radius) {
  float r = static_cast<float>(radius);
  float a = 1.0f / (r + r);
  return {a, a + a};
}

void lower_envelope(float* line, uint32_t length, Parabola parabola,
                    const EnvelopeScratch& scratch) {
  const float a = parabola.a, twice_a = parabola.twice_a;
  uint32_t* apex = scratch.apex;
  float* boundary = scratch.boundary;
  float* apex_key = scratch.apex_key;
  float* apex_value = scratch.apex_value;

  // Each sample's parabola either joins the envelope on the right, after removing the
  // apexes it hides, or is hidden itself; the boundary of apex 0 is never compared.
  auto key_of = [a](float position, float value) { return (a * position) * position + value; };
  uint32_t k = 0;
  apex[0] = 0;
  apex_value[0] = line[0];
  apex_key[0] = key_of(0.0f, line[0]);
  for (uint32_t q = 1; q < length; ++q) {
    const float qf = static_cast<float>(q);
    const float value = line[q];
    const float key = key_of(qf, value);
    float s;
    for (;;) {
      const float vf = static_cast<float>(apex[k]);
      s = (key - apex_key[k]) / (twice_a * (qf - vf));
      if (k == 0 || !(s <= boundary[k])) break;  // ties remove the older apex
      --k;
    }
    ++k;
    apex[k] = q;
    boundary[k] = s;
    apex_key[k] = key;
    apex_value[k] = value;
  }
  boundary[k + 1] = __builtin_inff();

  k = 0;
  for (uint32_t q = 0; q < length; ++q) {
    const float qf = static_cast<float>(q);
    while (boundary[k + 1] < qf) ++k;
    const float t = qf - static_cast<float>(apex[k]);
    line[q] = apex_value[k] + t * (a * t);
  }
}

}  // namespace tw
