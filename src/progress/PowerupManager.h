#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

#include <vector>

namespace bv {

class PlayerEngine;
class SceneObject;

// Places the power-up pickups along the course in passes as the chef climbs, and runs the three
// power-ups once they are on: CheeseJet (index 0, a timed flight up), Shield (1, obstacles are
// knocked away) and Wrench (2, moving platforms stand still). Every activation and every end of
// a power-up gives a second of invulnerability. The power-up state is class-level: the chef, the
// world objects and the play flow read it, and game over resets it.
class PowerupManager : public Behaviour {
 public:
  // First-frame steps of the power-up manager come before the cheese spawner's, which reads the
  // level height published here.
  static constexpr int kExecutionOrder = -100;
  PowerupManager() : Behaviour(kPhysicsStep, kExecutionOrder) {}

  static bool cheeseJetActive;
  static bool shieldActive;
  static bool wrenchActive;
  static bool invulnerabilityActive;
  static float invulnerabilityTimer;  // seconds left of the invulnerability window
  static int levelHeight;             // twice the number of regular platforms; 0 between runs
  // Physics steps in which the Wrench did not hold the moving platforms, counted at this
  // manager's step, which comes before every platform's: a platform resting outside the window
  // reads how far it would have moved from this.
  static long wrenchFreeSteps;

  // Back to the state of no run: every power-up off, no level height. The invulnerability timer
  // is left as it is.
  static void ResetPowerupState();

  std::vector<Template> powerups;  // pickups by power-up index: CheeseJet, Shield, Wrench
  Ref<SceneObject> gameManager;    // carries the point system
  Ref<SceneObject> levelSpawner;   // carries the level generator
  Ref<SceneObject> player;
  bool playerWon = false;  // the chef reached the winning platform: no more placements

  // Run state.
  std::vector<int> freeToSpawnPowerups;  // indices the current pass may place
  float jetCheeseTimer = 8.5f, shieldTimer = 15, wrenchTimer = 30;  // seconds left
  int currentLevel = 0;
  int singlePlatformHeight = 2;  // the unit of every spacing rule
  int minimalSpawnY = 0;         // height of the last placement; the next pass waits for the chef
  int spawnDelayY = 0;           // the extra gap after each placement; only grows
  int WinningPlatformY = 20;     // above it the chef has reached the winning platform
  bool playerReachedWinYOnce = false;

  void GeneratePowerups();
  void CheckWhichPowerupsAreFreeToSpawn();
  void ActivateCheeseJet();
  void ActivateShield();
  void ActivateWrench();
  // Removes every pickup still lying in the level.
  void DestroyAllActivePowerups();
  void CheeseJetFinishedFlight();
  // The level generator reports the winning platform's height as it places it.
  void RecieveWinningPlatformY(int winPlatformY);
  int ReturnLevelHeight() const { return levelHeight; }

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  // Counts down a shield or wrench; blinks its visual for the last two seconds.
  void RunTimedPowerup(bool& active, float& timer, float fullTime, Ref<SceneObject> PlayerEngine::*visual);
  static void StartInvulnerability();
};

}  // namespace bv
