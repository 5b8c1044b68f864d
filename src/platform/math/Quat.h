#pragma once

#include "platform/math/Vec.h"

namespace bv {

// A rotation. Euler angles are in degrees and apply about z, then x, then y, the order game
// scenes are authored in; converting back returns angles in [0, 360).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat Identity() { return {}; }
  static Quat FromEuler(Vec3 degrees);
  static Quat AngleAxis(float degrees, Vec3 axis);

  Vec3 ToEuler() const;
  Quat operator*(const Quat& o) const;
  Vec3 Rotate(Vec3 v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
};

}  // namespace bv
