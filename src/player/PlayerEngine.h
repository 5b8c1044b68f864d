#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace bv {

class Body2D;
class SceneObject;

// The chef: bounces by itself, steered by the finger, turns trigger contacts into game effects.
class PlayerEngine : public Behaviour {
 public:
  PlayerEngine() = default;

  Ref<SceneObject> gameManager;
  Ref<SceneObject> powerupManager;
  Ref<SceneObject> keyOnScreenDisaply;
  Template safePlatform;  // placed under the chef at a revive

  float jumpForce = 13.5f;
  bool canJump = false;
  bool jump = false;
  bool playerWon = false;
  bool playerStartedPlay = false;
  int numberOfFalls = 0;

  // The countdown is over: gravity takes the chef.
  void StartGameUnfreezePlayerRigidbody();
  // Clears the obstacles near the chef and bounces it off a safe platform.
  void RevivePlayer();

 protected:
  void OnCreate() override;

 private:
  Ref<Body2D> rb;
};

}  // namespace bv
