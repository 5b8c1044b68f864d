/*
 * Float vectors of two and three components with their arithmetic, and the scalar clamps and angle
 * factors used beside them. Equality allows a small distance, so it is not transitive, and a
 * vector holding NaN does not even equal itself. The division operators do not check for zero, so
 * the methods that divide by a length test it first.
 */
#pragma once

#include <cmath>

namespace bv {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  float Length() const { return std::sqrt(x * x + y * y); }
  Vec2 Normalized() const {
    float l = Length();
    // A length of 1e-5 or less gives the zero vector, since dividing by 0 would give NaN.
    return l > 1e-5f ? *this / l : Vec2{};
  }
  // Equal when the squared distance is below 1e-10, as game code compares positions and scales.
  bool operator==(Vec2 o) const { return (*this - o).x * (*this - o).x + (*this - o).y * (*this - o).y < 1e-10f; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 converts by itself where a Vec3 is expected, with z 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec2 xy() const { return {x, y}; }
  float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // Equal when the squared distance is below 1e-10.
  bool operator==(Vec3 o) const { return (*this - o).SqrLength() < 1e-10f; }

  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // Moves `current` toward `target` by at most `maxStep` along the straight line.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float dist = d.Length();
    // Returning the target itself lands exactly on it and prevents an overshoot; the test for 0
    // also guards the division when maxStep is negative. From x 0 to 10 with maxStep 4, d is
    // scaled by 0.4 and x becomes 4.
    if (dist == 0 || dist <= maxStep) return target;
    return current + d * (maxStep / dist);
  }
};

// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

}  // namespace bv
