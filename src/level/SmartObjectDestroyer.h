#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// Removes its object once `destroyTimer` seconds of game time have passed, counted in physics
// steps (so never while the game is paused).
class SmartObjectDestroyer : public Behaviour {
 public:
  SmartObjectDestroyer() : Behaviour(kPhysicsStep) {}

  float destroyTimer = 0;  // seconds left; the scene sets it

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;
};

}  // namespace bv
