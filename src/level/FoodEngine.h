#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class Body2D;

// A physics-driven food item that falls with an extra pull while it spins, and removes itself
// below an absolute height.
class FoodEngine : public Behaviour {
 public:
  FoodEngine() : Behaviour(kPhysicsStep) {}

  float minRotationSpeed = 50;  // degrees per second
  float maxRotationSpeed = 120;
  Ref<Body2D> rb;               // its own body, found on the first frame
  float rotationSpeed = 0;      // drawn on the first frame
  int selfDestroyPositionY = -5;  // world height below which it goes
  float rndFallingSpeed = 1;    // extra downward pull, units per second squared

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace bv
