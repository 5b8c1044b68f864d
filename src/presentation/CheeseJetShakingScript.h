#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// Rocks its object to and fro about the z axis on game time; holds still while paused.
class CheeseJetShakingScript : public Behaviour {
 public:
  CheeseJetShakingScript() : Behaviour(kFrame) {}

  float wiggleSpeed = 1;   // radians per second
  float maxRotation = 20;  // degrees either way

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  float startingRotationZ_ = 0;  // degrees
};

}  // namespace bv
