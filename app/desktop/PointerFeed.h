#pragma once

#include "platform/engine/Input.h"
#include "platform/math/Vec.h"

#include <deque>

namespace bv::desktop {

// Collects the finger's (or the mouse's) events between frames and hands them to the engine's
// pointer one edge per frame: a press and its release that arrive within one frame still give
// the game a frame with the finger down, so a quick click reaches the button it was meant for.
class PointerFeed {
 public:
  // Positions are reference pixels (origin bottom left).
  void Down(Vec2 position);
  void Move(Vec2 position);
  void Up();

  // Applies what is due to `pointer` before a frame: moves, and at most one press or release.
  void BeginFrame(Pointer& pointer);
  // Ends this frame's edges.
  static void EndFrame(Pointer& pointer);

 private:
  struct Event {
    enum Kind { Down, Move, Up } kind;
    Vec2 position;
  };
  std::deque<Event> queue_;
};

}  // namespace bv::desktop
