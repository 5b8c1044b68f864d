#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace bv {

// The size of the screen that UI layouts are made for, in pixels.
constexpr Vec2 kUiReferenceSize{1080, 1920};

// The on-screen box of a UI element. UI objects live in reference-resolution pixels (1080 × 1920,
// origin bottom left, y up): the object's world position is the box's centre, its lossy scale
// scales `size`. An element that blocks touches stops them from reaching elements beneath it.
class UiRect : public Component {
 public:
  explicit UiRect(Vec2 size = {200, 100}, bool blocksTouches = true) : size(size), blocksTouches(blocksTouches) {}

  Vec2 size;
  bool blocksTouches;

  bool Contains(Vec2 screenPoint) const;
  Vec2 center() const;
};

}  // namespace bv
