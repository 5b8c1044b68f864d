#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace bv::desktop {
namespace {

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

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

Rgba Rgba::Mix(Rgba o, float t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Rgba Rgba::Shade(float f) const {
  if (f <= 1) return {r * f, g * f, b * f, a};
  float t = std::min(f - 1, 1.f);
  return Mix({1, 1, 1, a}, t);
}

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, height) {}

Canvas Canvas::Band(int width, int height, int firstRow, int rows) { return Canvas(width, height, firstRow, rows); }

Canvas::Canvas(int width, int height, int firstRow, int rows)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), firstRow_(std::clamp(firstRow, 0, height_ - 1)),
      rows_(std::clamp(rows, 1, height_ - firstRow_)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(rows_), Rgba{0, 0, 0, 0}) {}

void Canvas::Fill(const Sdf& shape, Rgba colour, float x0, float y0, float x1, float y1) {
  Fill(shape, [colour](float, float) { return colour; }, x0, y0, x1, y1);
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, float x0, float y0, float x1, float y1) {
  const float s = ppu();
  const int px0 = std::max(0, static_cast<int>(std::floor(x0 * s)) - 1);
  const int py0 = std::max(firstRow_, static_cast<int>(std::floor(y0 * s)) - 1);
  const int px1 = std::min(width_, static_cast<int>(std::ceil(x1 * s)) + 1);
  const int py1 = std::min(firstRow_ + rows_, static_cast<int>(std::ceil(y1 * s)) + 1);
  // The pixel centres' x, worked out once for all rows.
  std::vector<float> xs;
  for (int px = px0; px < px1; ++px) xs.push_back((static_cast<float>(px) + 0.5f) / s);
  for (int py = py0; py < py1; ++py) {
    const float y = (static_cast<float>(py) + 0.5f) / s;
    for (int px = px0; px < px1; ++px) {
      const float x = xs[static_cast<size_t>(px - px0)];
      // Distance in pixels gives a one-pixel soft edge at every size.
      const float cover = std::clamp(0.5f - shape(x, y) * s, 0.f, 1.f);
      if (cover <= 0) continue;
      Rgba src = paint(x, y);
      const float sa = src.a * cover;
      if (sa <= 0) continue;
      Rgba& d = pixels_[static_cast<size_t>(py - firstRow_) * width_ + px];
      if (sa == 1) {  // what the blend below comes to, without its divisions
        d = {src.r, src.g, src.b, 1};
        continue;
      }
      const float oa = sa + d.a * (1 - sa);
      auto blend = [&](float sc, float dc) { return (sc * sa + dc * d.a * (1 - sa)) / oa; };
      d = {blend(src.r, d.r), blend(src.g, d.g), blend(src.b, d.b), oa};
    }
  }
}

Rgba Canvas::At(int x, int y) const { return pixels_[static_cast<size_t>(y - firstRow_) * width_ + x]; }

std::vector<std::uint8_t> Canvas::ToRgba8(bool bgra) const {
  std::vector<std::uint8_t> out(pixels_.size() * 4);
  const size_t red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
  // Rounded by adding a half rather than with lround, which is a library call per channel: a
  // full-screen picture has two million of them.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    out[i * 4 + red] = byte(pixels_[i].r);
    out[i * 4 + 1] = byte(pixels_[i].g);
    out[i * 4 + blue] = byte(pixels_[i].b);
    out[i * 4 + 3] = byte(pixels_[i].a);
  }
  return out;
}

Canvas::Sdf Canvas::Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return Len(x - cx, y - cy) - r; };
}

Canvas::Sdf Canvas::Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance, corrected by the gradient length: close enough for edges.
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = Len(nx, ny);
    if (k < 1e-6f) return -std::min(rx, ry);
    float g = Len(nx / rx, ny / ry);
    return (k - 1) * k / std::max(g, 1e-6f);
  };
}

Canvas::Sdf Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  const float r = std::min({radius, hx, hy});
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
  };
}

Canvas::Sdf Canvas::Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.f, 1.f) : 0.f;
    return Len(pax - bax * h, pay - bay * h) - r;
  };
}

Canvas::Sdf Canvas::Polygon(std::vector<float> xy) {
  return [v = std::move(xy)](float x, float y) {
    const size_t n = v.size() / 2;
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
      float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      float len2 = ex * ex + ey * ey;
      float h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
      d = std::min(d, Len(wx - ex * h, wy - ey * h));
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
  const float rad = -degrees * 3.14159265f / 180.f;
  const float c = std::cos(rad), s = std::sin(rad);
  return [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return shape(cx + dx * c - dy * s, cy + dx * s + dy * c);
  };
}

Canvas::Paint Canvas::VerticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
  return [=](float, float y) { return top.Mix(bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Canvas::Paint Canvas::RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer) {
  return [=](float x, float y) { return inner.Mix(outer, std::clamp(Len(x - cx, y - cy) / r, 0.f, 1.f)); };
}

float Canvas::Noise(float x, float y, int seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  float u = smooth(fx), v = smooth(fy);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

}  // namespace bv::desktop
