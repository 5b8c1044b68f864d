#pragma once

#include "platform/engine/Behaviour.h"

#include <functional>

namespace bv {

// An obstacle that the chef under the Shield knocks away: it spins and falls straight down at
// speeds drawn for the knock, and is removed once it has fallen `destroyThreshold` below the
// height it was knocked from. It keeps its tag and collider meanwhile, so a second knock adds a
// second spin and fall on top of the first.
class ObstacleEngine : public Behaviour {
 public:
  ObstacleEngine() = default;

  float minSpinSpeed = 100;  // degrees per second
  float maxSpinSpeed = 300;
  float minFallSpeed = 2;    // units per second
  float maxFallSpeed = 5;
  float destroyThreshold = 5;  // fall, in units below the knock's start height, that removes it

  // Starts FallAndSpin on this obstacle.
  void KnockedByShield();
  // The fall-and-spin routine, to be started on this behaviour: StartRoutine(FallAndSpin()).
  // Its speeds and direction are drawn when it starts; each frame (scaled time) it spins about
  // the obstacle's own z and moves down in world axes.
  std::function<bool()> FallAndSpin();
};

}  // namespace bv
