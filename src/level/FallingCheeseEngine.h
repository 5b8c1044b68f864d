#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vec.h"

#include <limits>

namespace bv {

// A piece of the cheese rain: drawn a speed, a size and a tilt, it drifts down along its own down
// axis on unscaled time (so also while the game is paused) and removes itself once it is
// `minYPosition` below where it started, or as far to one side of it.
class FallingCheeseEngine : public Behaviour {
 public:
  FallingCheeseEngine() : Behaviour(kFrame) {}

  float minSpeed = 1;  // units per second
  float maxSpeed = 5;
  float minYPosition = -12;  // removal height, relative to the start
  float minScale = 0.1f;
  float maxScale = 0.5f;
  float speed = 0;           // drawn on the first frame
  Vec3 originalPosition;     // world position on the first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Vec3 at_;    // its world position
  Vec3 fall_;  // one frame's move, for frames of `fallStep_` units down its own axis
  float fallStep_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace bv
