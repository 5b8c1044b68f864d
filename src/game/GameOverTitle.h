#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;
class TextLabel;

// The game-over screen's title. A run that ended by completing its level is no defeat: each time
// the screen opens, the title says which level the win unlocked ("LEVEL 2 UNLOCKED"), and
// "GAME OVER" otherwise. Sits on the title label.
class GameOverTitle : public Behaviour {
 public:
  Ref<SceneObject> player;  // its PlayerEngine knows whether the run reached the winning platform

 protected:
  void OnEnable() override;
};

}  // namespace bv
