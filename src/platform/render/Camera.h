#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vec.h"

namespace bv {

// An orthographic camera looking down the z axis from its object's position. The view is
// 2 × orthographicSize units tall; its width follows the screen's aspect (9:16 in portrait:
// 10 units tall, 5.625 wide).
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0.99f, 0.93f, 0.8f, 1};

  // World point to reference-screen pixels (origin bottom left), for a screen of `screenSize`.
  Vec2 WorldToScreen(Vec2 world, Vec2 screenSize) const;
  Vec2 ScreenToWorld(Vec2 screen, Vec2 screenSize) const;
  float viewHeight() const { return 2 * orthographicSize; }
};

}  // namespace bv
