/*
 * Fit turns an output size into one scale and two centring margins, which ToOutput applies and
 * ToReference undoes before clamping.
 */
#include "Viewport.h"

#include "platform/ui/UiRect.h"

#include <algorithm>

namespace bv::desktop {

Viewport Viewport::Fit(int width, int height) {
  Viewport v;
  // Counting a zero size as 1 keeps scale_ above zero, since ToReference divides by it.
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  // The smaller ratio makes both sides fit: 1920 × 1080 gives 0.5625, a view 607.5 wide and x_ =
  // 656.25.
  v.scale_ = std::min(w / kUiReferenceSize.x, h / kUiReferenceSize.y);
  v.width_ = kUiReferenceSize.x * v.scale_;
  v.height_ = kUiReferenceSize.y * v.scale_;
  v.x_ = (w - v.width_) / 2;
  v.y_ = (h - v.height_) / 2;
  return v;
}

Vec2 Viewport::ToReference(Vec2 output) const {
  float rx = (output.x - x_) / scale_;
  float ry = kUiReferenceSize.y - (output.y - y_) / scale_;
  return {Clamp(rx, 0, kUiReferenceSize.x), Clamp(ry, 0, kUiReferenceSize.y)};
}

Vec2 Viewport::ToOutput(Vec2 reference) const {
  return {x_ + reference.x * scale_, y_ + (kUiReferenceSize.y - reference.y) * scale_};
}

}  // namespace bv::desktop
