#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

#include <string>

namespace bv {

// A UI image whose sprite can be swapped. Sprites are named; the drawer knows how to draw each.
class UiImage : public Component {
 public:
  explicit UiImage(std::string sprite = "", Color color = {}) : sprite(std::move(sprite)), color(color) {}

  std::string sprite;
  Color color;
};

}  // namespace bv
