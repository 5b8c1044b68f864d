/*
 * Holds a picture, or a band of its rows, as float colours and turns it into bytes, and builds the
 * shapes and paints that go into it. The shape and paint makers touch no canvas: they return
 * callables, which nest freely and are sampled at pixel centres once handed to Fill. Coordinates
 * given to shapes are in canvas units, while rows are pixel rows of the whole picture, so storage
 * is reached by subtracting firstRow_.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv::desktop {
namespace {

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// A repeatable value from 0 to 1 for a grid point. The sums are unsigned, so they wrap by
// definition, for negative coordinates too; the 24 bits kept fit a float exactly.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

Rgba Rgba::Hex(std::uint32_t rgb, float a) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
          static_cast<float>(rgb & 0xff) / 255.f, a};
}

Rgba Rgba::Shade(float f) const {
  if (f <= 1) return {r * f, g * f, b * f, a};
  // The part above 1 is the share of white: 1.25 goes a quarter of the way, and 2 or more gives
  // plain white.
  float t = std::min(f - 1, 1.f);
  return Mix({1, 1, 1, a}, t);
}

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, height) {}

Canvas Canvas::Band(int width, int height, int firstRow, int rows) { return Canvas(width, height, firstRow, rows); }

// Relies on the members' declaration order, since each clamp reads the ones set before it. A band
// too long is cut: row 90 with 20 rows in a height of 100 holds 10. At least one pixel is held
// whatever the arguments.
Canvas::Canvas(int width, int height, int firstRow, int rows)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), firstRow_(std::clamp(firstRow, 0, height_ - 1)),
      rows_(std::clamp(rows, 1, height_ - firstRow_)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(rows_), Rgba{0, 0, 0, 0}) {}

void Canvas::MoveBand(int firstRow, int rows) {
  firstRow_ = std::clamp(firstRow, 0, height_ - 1);
  rows_ = std::clamp(rows, 1, height_ - firstRow_);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(rows_), Rgba{0, 0, 0, 0});
}

// Unchecked: y must be one of the rows held, and x below the width.
Rgba Canvas::At(int x, int y) const { return pixels_[static_cast<size_t>(y - firstRow_) * width_ + x]; }

std::vector<std::uint8_t> Canvas::ToRgba8(bool bgra) const {
  std::vector<std::uint8_t> out(pixels_.size() * 4);
  ToRgba8(out.data(), bgra);
  return out;
}

void Canvas::ToRgba8(std::uint8_t* out, bool bgra) const {
  // Rounded by adding a half rather than with lround, which is a library call per channel: a
  // full-screen picture has two million of them. Clamped after scaling, as a whole number, which
  // comes to the same byte as clamping the colour first, without a branch.
  auto byte = [](float v) {
    // Adding a half before the cut rounds to nearest: 0.5 gives 128. A colour of 1.2 scales to 306
    // and is held at 255.
    const int scaled = static_cast<int>(v * 255.f + 0.5f);
    return static_cast<std::uint8_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
  };
  // Reads the pixels as one flat run of floats, so Rgba must stay four floats in the order r, g,
  // b, a.
  const float* in = &pixels_[0].r;
  const size_t n = pixels_.size() * 4;
  size_t i = 0;
  // Sixteen pixels at a time, in loops of a fixed length, which the compiler makes vector code:
  // turned into bytes in the canvas's order, then red and blue swapped for B, G, R, A.
  constexpr size_t kRun = 64;
  for (; i + kRun <= n; i += kRun) {
    // Into a local run first: the output could overlap the canvas as far as the compiler knows.
    std::uint8_t bytes[kRun];
    for (size_t k = 0; k < kRun; ++k) bytes[k] = byte(in[i + k]);
    if (bgra) {
      std::uint32_t px[kRun / 4];
      std::memcpy(px, bytes, kRun);
      // Green and alpha stay put while red and blue trade places. On a little-endian machine bytes
      // 11 22 33 44 load as 0x44332211, become 0x44112233 and are stored as 33 22 11 44.
      for (std::uint32_t& p : px) p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
      std::memcpy(bytes, px, kRun);
    }
    std::memcpy(out + i, bytes, kRun);
  }
  // The fewer than sixteen pixels left over: of 20 pixels, the last 4.
  for (; i < n; i += 4) {
    out[i + (bgra ? 2 : 0)] = byte(in[i]);
    out[i + 1] = byte(in[i + 1]);
    out[i + (bgra ? 0 : 2)] = byte(in[i + 2]);
    out[i + 3] = byte(in[i + 3]);
  }
}

Canvas::CircleShape Canvas::Circle(float cx, float cy, float r) { return {cx, cy, r}; }

Canvas::Sdf Canvas::Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance, corrected by the gradient length: close enough for edges.
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = Len(nx, ny);
    // At the centre the gradient vanishes, so the distance to the nearest edge, the smaller
    // radius, is given directly.
    if (k < 1e-6f) return -std::min(rx, ry);
    float g = Len(nx / rx, ny / ry);
    return (k - 1) * k / std::max(g, 1e-6f);
  };
}

Canvas::RoundRectShape Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius) {
  const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // The radius can't exceed half of either side: a box 0.03 tall asked for 0.03 gets 0.015 and
  // round ends.
  return {(x0 + x1) / 2, (y0 + y1) / 2, hx, hy, std::min({radius, hx, hy})};
}

Canvas::Sdf Canvas::Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // How far along the segment the nearest point lies, held to its ends. When both ends coincide
    // it stays 0 and the shape is a circle.
    float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.f, 1.f) : 0.f;
    return Len(pax - bax * h, pay - bay * h) - r;
  };
}

Canvas::Sdf Canvas::Polygon(std::vector<float> xy) {
  return [v = std::move(xy)](float x, float y) {
    const size_t n = v.size() / 2;
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is counted without repeating
    // the first point. With no points the loop is skipped and everything counts as far outside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
      float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      float len2 = ex * ex + ey * ey;
      float h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
      d = std::min(d, Len(wx - ex * h, wy - ey * h));
      // Even-odd test: each edge crossed to the right of the point flips the answer. Level edges
      // fail the first half, which keeps the division from meeting zero.
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Canvas::Sdf Canvas::Stroke(Sdf shape, float width) {
  return [=](float x, float y) { return std::fabs(shape(x, y)) - width / 2; };
}

Canvas::Sdf Canvas::Intersect(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Canvas::Sdf Canvas::Subtract(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Canvas::Sdf Canvas::Rotate(Sdf shape, float cx, float cy, float degrees) {
  // The sample point is turned back rather than the shape forward, hence the minus. With y down,
  // 90 degrees takes a shape from the right of the centre to below it.
  const float rad = -degrees * 3.14159265f / 180.f;
  const float c = std::cos(rad), s = std::sin(rad);
  return [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return shape(cx + dx * c - dy * s, cy + dx * s + dy * c);
  };
}

Canvas::VerticalGradientPaint Canvas::VerticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
  return {y0, y1, top, bottom};
}

Canvas::Paint Canvas::RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer) {
  return [=](float x, float y) { return inner.Mix(outer, std::clamp(Len(x - cx, y - cy) / r, 0.f, 1.f)); };
}

float Canvas::Noise(float x, float y, int seed) {
  // Floor, not a plain cast, so cells stay even across zero: -0.3 falls in cell -1 at 0.7.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  float u = smooth(fx), v = smooth(fy);
  // Blends the four corners so that cells agree along shared edges; at u = v = 1 the terms cancel
  // to d.
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

}  // namespace bv::desktop
