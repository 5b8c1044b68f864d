#pragma once

#include "platform/math/Vec.h"

namespace bv {

// The primary pointer (the first finger, or the mouse), in screen pixels with y pointing up,
// as the platform reported it for the current frame.
struct Pointer {
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  bool held = false;
  Vec2 position;
};

// The screen the pointer positions refer to.
struct Screen {
  int width = 1080;
  int height = 1920;
};

}  // namespace bv
