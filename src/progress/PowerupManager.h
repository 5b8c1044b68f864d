#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// Places the power-up pickups along the course and runs their timers. The power-up state is
// class-level: the player, the world objects and the play flow read it, and game over resets it.
class PowerupManager : public Behaviour {
 public:
  // First-frame steps of the power-up manager come before the cheese spawner's, which reads the
  // level height published here.
  static constexpr int kExecutionOrder = -100;
  PowerupManager() : Behaviour(kNone, kExecutionOrder) {}

  static bool cheeseJetActive;
  static bool shieldActive;
  static bool wrenchActive;
  static bool invulnerabilityActive;
  static int levelHeight;  // twice the number of regular platforms; 0 between runs

  // Back to the state of no run: every power-up off, no level height.
  static void ResetPowerupState();
};

}  // namespace bv
