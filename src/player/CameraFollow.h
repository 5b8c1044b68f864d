#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;

// Keeps the camera at the highest point the chef has reached: the view only ever moves up, so
// the chef's fall line below it never moves down.
class CameraFollow : public Behaviour {
 public:
  CameraFollow() : Behaviour(kAfterFrame) {}

  Ref<SceneObject> player;
  float maxYPos = 0;  // the highest chef height so far; the camera's own height at first
  Ref<SceneObject> gameManager;

 protected:
  void OnFirstFrame() override;
  // Runs while the game is paused too, so a chef moved by code is still followed.
  void OnAfterFrame() override;
};

}  // namespace bv
