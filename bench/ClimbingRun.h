#pragma once

// A run of the real game scene at a given level, started from the main menu and kept climbing by
// the autopilot, for benchmarks that time one frame of play.
#include "Autopilot.h"
#include "HeadlessPress.h"
#include "persist/SaveSystem.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/storage/DataDir.h"
#include "scene/GameScene.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bv::bench {

// Points the data directory at a fresh one whose save file holds `level`.
inline void UseLevel(int level) {
  static const std::string dir = (std::filesystem::temp_directory_path() / "brimvale-bench").string();
  std::filesystem::remove_all(dir);
  storage::SetPersistentDataPath(dir);
  SaveData record;
  record.currentLevel = level;
  record.firstGameLaunch = false;
  SaveSystem::Save(record);
}

struct ClimbingRun {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<HeadlessDriver> driver;
  std::unique_ptr<app::Autopilot> pilot;

  // Builds the scene from a fresh process state, presses start and plays `warmUpFrames` frames:
  // the countdown and the first bounces.
  ClimbingRun(int level, float frameSeconds, int warmUpFrames) {
    StaticReset::RunAll();
    UseLevel(level);
    world->SetSceneRecipe(BuildGameScene);
    world->LoadSceneNow();
    driver = std::make_unique<HeadlessDriver>(*world, HeadlessDriver::Options{.frameSeconds = frameSeconds, .seed = 11});
    pilot = std::make_unique<app::Autopilot>(*driver);
    driver->Advance(2);
    app::HeadlessPress(*driver, "startButton");
    for (int i = 0; i < warmUpFrames; ++i) {
      Steer();
      Step();
    }
  }
  // The autopilot's finger: the player's part, which benchmarks keep off the clock.
  void Steer() { pilot->BeforeFrame(); }
  // One frame of the world: logic and physics.
  void Step() { driver->Advance(1); }
  // False once the run is over or paused (an offer, game over): time for a new run.
  bool InPlay() const { return world->timeScale() > 0; }
};

}  // namespace bv::bench
