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

// What the keyboard or a gamepad asked of the UI this frame (each an edge lasting one frame). The
// platform maps its keys and buttons onto these: Tab and Shift+Tab move the focus, Enter and
// Space press the focused button, Escape goes back, Pause (a gamepad's Start) pauses, M mutes.
struct UiKeys {
  bool focusNext = false;
  bool focusPrevious = false;
  bool press = false;
  bool back = false;
  bool pause = false;
  bool mute = false;
};

// The screen the pointer positions refer to.
struct Screen {
  int width = 1080;
  int height = 1920;
};

}  // namespace bv
