/*
 * Converts a hue to RGB by its sixth of the colour wheel and a blend within it.
 */
#include "platform/math/Color.h"

#include <cmath>

namespace bv {

Color Color::FromHsv(float h, float s, float v) {
  h = h - std::floor(h);
  float scaled = h * 6.f;
  // A tiny negative hue can round to 1 above; % 6 turns that 6 into sector 0.
  int sector = static_cast<int>(scaled) % 6;
  float f = scaled - std::floor(scaled);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace bv
