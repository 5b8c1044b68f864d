#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace bv {

// A steady rain of falling cheese from this object's height: one piece every 0.02 to 0.1 s of
// unscaled time, so it goes on while the game is paused, and at most one piece a frame.
class FallingCheeseSpawner : public Behaviour {
 public:
  FallingCheeseSpawner() : Behaviour(kFrame) {}

  Template fallingCheese;  // carries a FallingCheeseEngine
  float spawnTimer = 0;    // unscaled seconds to the next piece; drawn on the first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bv
