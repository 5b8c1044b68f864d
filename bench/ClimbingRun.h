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
#include <system_error>

#include <unistd.h>

namespace bv::bench {

// A data directory of this process's own, so that two benchmarks can run at once; removed at exit.
struct BenchDataDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("brimvale-bench-" + std::to_string(::getpid()));
  ~BenchDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Points the data directory at a fresh one whose save file holds `level`.
inline void UseLevel(int level) {
  static const BenchDataDir dir;
  std::filesystem::remove_all(dir.path);
  storage::SetPersistentDataPath(dir.path.string());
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
  // the countdown and the first bounces. The generator is seeded before the course is built, so
  // every run of a level climbs the same course.
  ClimbingRun(int level, float frameSeconds, int warmUpFrames) {
    StaticReset::RunAll();
    UseLevel(level);
    driver = std::make_unique<HeadlessDriver>(*world, HeadlessDriver::Options{.frameSeconds = frameSeconds, .seed = 11});
    world->SetSceneRecipe(BuildGameScene);
    world->LoadSceneNow();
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
  // False once the run is over or paused (an offer, game over).
  bool InPlay() const { return world->timeScale() > 0; }
  // Plays on through a pause as the player would (the autopilot declines an offer), for at most
  // `frames` frames; false if the run did not go on (game over): time for a new run.
  bool PlayOnThroughPause(int frames = 600) {
    for (int i = 0; i < frames && !InPlay(); ++i) {
      Steer();
      Step();
    }
    return InPlay();
  }
};

}  // namespace bv::bench
