#pragma once

#include "platform/engine/Component.h"

namespace bv {

// A screen: a UI object whose pointer-input switch can be turned off. While it is off the screen
// stays visible, but no control inside it (at any depth) reacts to touches.
class UiScreen : public Component {
 public:
  bool pointerInput = true;
};

}  // namespace bv
