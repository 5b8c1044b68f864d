#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vec.h"

#include <string>

namespace bv {

// Draws a named sprite at its object's position, rotation and scale in the world. Sprites are
// named: the drawer knows how to paint each ("Chef", "Cheese", "PlatformClean"). `size` is the
// sprite's size in world units at scale 1; higher sorting orders draw on top.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(std::string sprite, Vec2 size, Color color = {}, int sortingOrder = 0)
      : sprite(std::move(sprite)), size(size), color(color), sortingOrder(sortingOrder) {}

  std::string sprite;
  Vec2 size{1, 1};
  Color color;
  int sortingOrder = 0;
  bool flipX = false;
  bool visible = true;
};

}  // namespace bv
