#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace bv::desktop {

// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  static Rgba Hex(std::uint32_t rgb, float a = 1);
  Rgba Mix(Rgba o, float t) const;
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

  // Paints `paint` over the pixels inside `shape`, within the bounding box x0..x1, y0..y1 (units).
  void Fill(const Sdf& shape, const Paint& paint, float x0, float y0, float x1, float y1);
  void Fill(const Sdf& shape, Rgba colour, float x0, float y0, float x1, float y1);

  Rgba At(int x, int y) const;
  // 8-bit RGBA bytes of the rows held, row by row, top row first (R, G, B, A in memory order;
  // with `bgra` B, G, R, A: a little-endian ARGB8888 texture's own order).
  std::vector<std::uint8_t> ToRgba8(bool bgra = false) const;

  // Shapes.
  static Sdf Circle(float cx, float cy, float r);
  static Sdf Ellipse(float cx, float cy, float rx, float ry);
  static Sdf RoundRect(float x0, float y0, float x1, float y1, float radius);
  static Sdf Capsule(float ax, float ay, float bx, float by, float r);
  static Sdf Polygon(std::vector<float> xy);  // x, y pairs
  // The outline of `shape`, `width` thick, centred on its edge.
  static Sdf Stroke(Sdf shape, float width);
  static Sdf Intersect(Sdf a, Sdf b);
  static Sdf Subtract(Sdf a, Sdf b);
  // `shape` turned by `degrees` (clockwise on screen) about (cx, cy).
  static Sdf Rotate(Sdf shape, float cx, float cy, float degrees);

  // Paints.
  static Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
  static Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer);

  // Smooth value noise in 0..1, repeatable.
  static float Noise(float x, float y, int seed = 0);

 private:
  Canvas(int width, int height, int firstRow, int rows);
  int width_, height_;
  int firstRow_, rows_;  // the rows held
  std::vector<Rgba> pixels_;
};

}  // namespace bv::desktop
