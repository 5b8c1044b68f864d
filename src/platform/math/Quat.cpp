#include "platform/math/Quat.h"

#include <algorithm>
#include <cmath>

namespace bv {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  float len = axis.Length();
  if (len < 1e-9f) return {};
  axis = axis / len;
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
  // v' = q v q^-1, expanded.
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  Vec3 t = cross(u, v) * 2.f;
  return v + t * w + cross(u, t);
}

Quat Quat::FromEuler(Vec3 d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler for the y * x * z order.
  float sinX = 2.f * (w * x - y * z);
  sinX = std::clamp(sinX, -1.f, 1.f);
  float ax, ay, az;
  if (x == 0 && y == 0) {
    // A turn about z alone (every sprite and body of a 2D scene): the general formulas reduce to
    // these exactly, without two of the three inverse trigonometric calls.
    // asin and atan2 of a signed zero return it unchanged, so the signs of zero stay as well.
    ax = sinX * kRadToDeg;
    ay = 2.f * (x * z + w * y) * kRadToDeg;
    az = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * kRadToDeg;
  } else if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: fold z into y.
    ax = std::copysign(90.f, sinX);
    ay = std::atan2(2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * kRadToDeg * -1.f;
    az = 0;
  } else {
    ax = std::asin(sinX) * kRadToDeg;
    ay = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * kRadToDeg;
    az = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * kRadToDeg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f - 1e-4f) a = 0;
    return a;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

}  // namespace bv
