#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace bv::desktop {

// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  static Rgba Hex(std::uint32_t rgb, float a = 1);
  Rgba Mix(Rgba o, float t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t}; }
  Rgba Shade(float f) const;  // f < 1 darkens, f > 1 lightens towards white
  Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// An RGBA picture that art is painted into with anti-aliased shapes. Painting uses units in
// which the canvas is 1 tall and width/height wide, origin top left, y down, so the same
// painting works at any pixel size. Shapes are signed distance functions (negative inside).
class Canvas {
 public:
  using Sdf = std::function<float(float x, float y)>;
  using Paint = std::function<Rgba(float x, float y)>;

  // The basic shapes and gradients as plain values: they turn into an Sdf or a Paint wherever
  // one is asked for, and Fill given them directly works them out inline, where a std::function
  // is a call for every pixel (a full-screen panel has half a million).
  struct CircleShape {
    float cx, cy, r;
    float operator()(float x, float y) const { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; }
  };
  struct RoundRectShape {
    float cx, cy, hx, hy, r;
    float operator()(float x, float y) const {
      const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
      const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    }
  };
  struct VerticalGradientPaint {
    float y0, y1;
    Rgba top, bottom;
    Rgba operator()(float, float y) const { return top.Mix(bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); }
  };

  Canvas(int width, int height);
  // Rows `firstRow` up to `firstRow + rows` of a `width` × `height` picture, painted exactly as
  // those rows of the whole picture are: the bands of one picture can be painted side by side on
  // threads of their own. Rows are counted in the whole picture's terms (also by At).
  static Canvas Band(int width, int height, int firstRow, int rows);

  // The whole picture's size.
  int width() const { return width_; }
  int height() const { return height_; }
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Pixels per unit.
  float ppu() const { return static_cast<float>(height_); }

  // Paints `paint` (a colour, or a function of x and y giving one) over the pixels inside `shape`,
  // within the bounding box x0..x1, y0..y1 (units).
  template <class Shape, class Colour>
  void Fill(const Shape& shape, const Colour& paint, float x0, float y0, float x1, float y1);

  Rgba At(int x, int y) const;
  // 8-bit RGBA bytes of the rows held, row by row, top row first (R, G, B, A in memory order;
  // with `bgra` B, G, R, A: a little-endian ARGB8888 texture's own order).
  std::vector<std::uint8_t> ToRgba8(bool bgra = false) const;
  // The same bytes written to `out`, which holds width × the rows held × 4.
  void ToRgba8(std::uint8_t* out, bool bgra) const;
  // Holds rows `firstRow` up to `firstRow + rows` instead, all clear again: the bands of a
  // picture are painted one after another into the same storage.
  void MoveBand(int firstRow, int rows);

  // Shapes.
  static CircleShape Circle(float cx, float cy, float r);
  static Sdf Ellipse(float cx, float cy, float rx, float ry);
  static RoundRectShape RoundRect(float x0, float y0, float x1, float y1, float radius);
  static Sdf Capsule(float ax, float ay, float bx, float by, float r);
  static Sdf Polygon(std::vector<float> xy);  // x, y pairs
  // The outline of `shape`, `width` thick, centred on its edge.
  static Sdf Stroke(Sdf shape, float width);
  static Sdf Intersect(Sdf a, Sdf b);
  static Sdf Subtract(Sdf a, Sdf b);
  // `shape` turned by `degrees` (clockwise on screen) about (cx, cy).
  static Sdf Rotate(Sdf shape, float cx, float cy, float degrees);

  // Paints.
  static VerticalGradientPaint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
  static Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer);

  // Smooth value noise in 0..1, repeatable.
  static float Noise(float x, float y, int seed = 0);

 private:
  Canvas(int width, int height, int firstRow, int rows);
  // Lays `src` over the pixel `d`, `cover` of it inside the shape.
  static void Blend(Rgba& d, const Rgba& src, float cover);
  int width_, height_;
  int firstRow_, rows_;  // the rows held
  std::vector<Rgba> pixels_;
  std::vector<float> xs_;  // Fill's pixel centres, kept for their storage
};

template <class Shape, class Colour>
void Canvas::Fill(const Shape& shape, const Colour& paint, float x0, float y0, float x1, float y1) {
  const float s = ppu();
  const int px0 = std::max(0, static_cast<int>(std::floor(x0 * s)) - 1);
  const int py0 = std::max(firstRow_, static_cast<int>(std::floor(y0 * s)) - 1);
  const int px1 = std::min(width_, static_cast<int>(std::ceil(x1 * s)) + 1);
  const int py1 = std::min(firstRow_ + rows_, static_cast<int>(std::ceil(y1 * s)) + 1);
  if (px0 >= px1 || py0 >= py1) return;  // outside the rows held (another band's)
  // The pixel centres' x, worked out once for all rows.
  xs_.clear();
  for (int px = px0; px < px1; ++px) xs_.push_back((static_cast<float>(px) + 0.5f) / s);
  for (int py = py0; py < py1; ++py) {
    const float y = (static_cast<float>(py) + 0.5f) / s;
    Rgba* row = &pixels_[static_cast<size_t>(py - firstRow_) * static_cast<size_t>(width_)];
    // A colour, or a gradient down the picture, is the same all along the row.
    Rgba rowColour;
    if constexpr (std::is_same_v<Colour, Rgba>)
      rowColour = paint;
    else if constexpr (std::is_same_v<Colour, VerticalGradientPaint>)
      rowColour = paint(0, y);
    for (int px = px0; px < px1; ++px) {
      const float x = xs_[static_cast<size_t>(px - px0)];
      // Distance in pixels gives a one-pixel soft edge at every size.
      const float cover = std::clamp(0.5f - shape(x, y) * s, 0.f, 1.f);
      if (cover <= 0) continue;
      if constexpr (std::is_same_v<Colour, Rgba> || std::is_same_v<Colour, VerticalGradientPaint>)
        Blend(row[px], rowColour, cover);
      else
        Blend(row[px], paint(x, y), cover);
    }
  }
}

inline void Canvas::Blend(Rgba& d, const Rgba& src, float cover) {
  const float sa = src.a * cover;
  if (sa <= 0) return;
  if (sa == 1) {  // what the blend below comes to, without its divisions
    d = {src.r, src.g, src.b, 1};
    return;
  }
  const float oa = sa + d.a * (1 - sa);
  auto blend = [&](float sc, float dc) { return (sc * sa + dc * d.a * (1 - sa)) / oa; };
  d = {blend(src.r, d.r), blend(src.g, d.g), blend(src.b, d.b), oa};
}

}  // namespace bv::desktop
