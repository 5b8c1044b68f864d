#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

#include <string>
#include <vector>

namespace bv {

class Animator;
class Body2D;
class GameManager;
class PowerupManager;
class SceneObject;
class SpriteRenderer;

// The chef: bounces upward by itself, is steered sideways by the finger, fires its animation
// triggers from the vertical speed, flies while the CheeseJet is on, turns trigger contacts into
// game effects (bounce, pickup, power-up, death, level won) and dies when it falls out of view.
class PlayerEngine : public Behaviour {
 public:
  PlayerEngine();

  // The chef falls out of view this far below the camera's centre line.
  static constexpr float kFallLine = 4;

  Ref<SceneObject> gameManager;         // carries GameManager and PointSystem
  Ref<SceneObject> powerupManager;      // activates a power-up paid with a key
  Ref<SceneObject> keyOnScreenDisaply;  // shown when a key pays for a power-up

  // Run state.
  float offset = 0;        // finger x minus the lagging finger position, screen pixels
  float makeShiftPos = 0;  // the lagging finger position, screen pixels
  bool isMoving = false;   // the finger is down
  float jumpForce = 13.5f; // bounce impulse; 8 once the winning platform is reached
  bool canJump = false;    // falling: the next platform, obstacle or winning platform counts
  bool jump = false;       // a bounce impulse is due at the next physics step

  Ref<Animator> playerAnim;
  Ref<SceneObject> blockers;  // kept at the chef's height
  bool playerWon = false;
  bool playerStartedPlay = false;
  Ref<SceneObject> cheeseJetEquip, shieldEquip, wrenchEquip;
  Ref<SceneObject> powerupGeneration;  // its power-up manager stops placing once the level is won
  Template safePlatform;               // placed under the chef at a revive
  Ref<SceneObject> playerPivoted;      // carries the chef's sprite renderer
  std::vector<std::string> skins;      // sprite names by skin index (0 = the default look)
  Ref<SceneObject> skinManager;
  Ref<SceneObject> cam;  // the fall check measures against its height
  int numberOfFalls = 0;

  // The countdown is over: gravity takes the chef.
  void StartGameUnfreezePlayerRigidbody();
  // Clears the obstacles near the chef and bounces it off a safe platform.
  void RevivePlayer();
  // Shows the winning platform's children, starts the level-complete transition and stops the
  // power-up placement.
  void PlayerWon();
  // A bounce from the winning platform; every later bounce of the run is weaker.
  void playerReachedWinningPlatform();
  void EquipCheeseJet(bool equipStatus);
  void EquipShield(bool equipStatus);
  void EquipWrench(bool equipStatus);

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerEntered(SceneObject& other) override;

 private:
  void ChangeAnimationState(const std::string& newState);
  // A pickup paid with a key turns its power-up on; without a key its ad offer opens.
  void CollectPowerup(SceneObject& pickup, void (PowerupManager::*activate)(),
                      void (GameManager::*offer)(bool));

  Ref<Body2D> rb;
  std::string currentState;  // the last trigger fired; empty until the first
  Ref<SpriteRenderer> spriteRenderer;
};

}  // namespace bv
