#pragma once

#include "platform/math/Vec.h"

namespace bv::desktop {

// Where the game's 9:16 view sits in the renderer's output, letterboxed: the largest box of the
// reference aspect (1080 × 1920) that fits, centred. Output pixels have their origin top left,
// y down; reference pixels have theirs bottom left, y up, as the UI and the pointer use them.
class Viewport {
 public:
  Viewport() = default;
  // Fits the view into an output of `width` × `height` pixels.
  static Viewport Fit(int width, int height);

  float x() const { return x_; }
  float y() const { return y_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // Output pixels per reference pixel.
  float scale() const { return scale_; }

  // A point of the output (top-left origin) as a reference-pixel point (bottom-left origin),
  // clamped to the view so a finger on a letterbox bar steers from the view's edge.
  Vec2 ToReference(Vec2 output) const;
  // A reference-pixel point as an output point.
  Vec2 ToOutput(Vec2 reference) const;

 private:
  float x_ = 0, y_ = 0, width_ = 1080, height_ = 1920, scale_ = 1;
};

}  // namespace bv::desktop
