#pragma once

namespace bv {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  // Hue, saturation and value from 0 to 1 (hue wraps), alpha 1.
  static Color FromHsv(float h, float s, float v);
  bool operator==(const Color&) const = default;
};

}  // namespace bv
