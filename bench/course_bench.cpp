// The cost of the course: building the scene with its whole course at levels 1, 50 and 200,
// and one frame of a run (logic and physics, headless) at the same levels, with the bare Box2D
// step of the very same bodies measured beside it. A frame with the moving decks held still shows
// how much of a frame they take.
#include "Autopilot.h"
#include "HeadlessPress.h"
#include "persist/SaveSystem.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/GameScene.h"
#include "platform/storage/DataDir.h"
#include "progress/PowerupManager.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <filesystem>
#include <memory>

namespace {

using namespace bv;

// One physics step per frame, so a frame compares one to one with a bare step.
constexpr float kFrame = 0.02f;

void UseLevel(int level) {
  static const std::string dir = (std::filesystem::temp_directory_path() / "brimvale-course-bench").string();
  std::filesystem::remove_all(dir);
  storage::SetPersistentDataPath(dir);
  SaveData record;
  record.currentLevel = level;
  SaveSystem::Save(record);
}

struct Run {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<HeadlessDriver> driver;
  std::unique_ptr<app::Autopilot> pilot;

  explicit Run(int level) {
    StaticReset::RunAll();
    UseLevel(level);
    world->SetSceneRecipe(BuildGameScene);
    world->LoadSceneNow();
    driver = std::make_unique<HeadlessDriver>(*world, HeadlessDriver::Options{.frameSeconds = kFrame, .seed = 11});
    pilot = std::make_unique<app::Autopilot>(*driver);
    driver->Advance(2);
    app::HeadlessPress(*driver, "startButton");
    Frames(120);  // the countdown and the first bounces
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      pilot->BeforeFrame();
      driver->Advance(1);
    }
  }
  bool InPlay() const { return world->timeScale() > 0; }
};

void QuietLog() {
  static bool done = false;
  if (!done) bv::log::SetStderrEnabled(false);
  done = true;
}

void BM_SceneBuild(benchmark::State& state) {
  QuietLog();
  const int level = static_cast<int>(state.range(0));
  StaticReset::RunAll();
  UseLevel(level);
  for (auto _ : state) {
    World world;
    world.SetSceneRecipe(BuildGameScene);
    world.LoadSceneNow();
    benchmark::DoNotOptimize(world.objects().size());
    state.PauseTiming();
    StaticReset::RunAll();
    state.ResumeTiming();
  }
  World world;
  world.SetSceneRecipe(BuildGameScene);
  world.LoadSceneNow();
  state.counters["objects"] = static_cast<double>(world.objects().size());
  state.counters["bodies"] = world.physics().box2d().GetBodyCount();
}

// The autopilot keeps the chef climbing; it is outside the game, so its own work is off the clock.
void BM_RunFrame(benchmark::State& state) {
  QuietLog();
  auto run = std::make_unique<Run>(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    if (!run->InPlay()) run = std::make_unique<Run>(static_cast<int>(state.range(0)));
    run->pilot->BeforeFrame();
    state.ResumeTiming();
    run->driver->Advance(1);
  }
  state.counters["bodies"] = run->world->physics().box2d().GetBodyCount();
}

void BM_BarePhysicsStep(benchmark::State& state) {
  QuietLog();
  Run run(static_cast<int>(state.range(0)));
  b2World& box2d = run.world->physics().box2d();
  for (auto _ : state) box2d.Step(kFrame, 8, 3);
  state.counters["bodies"] = box2d.GetBodyCount();
  // Bodies at rest sleep and cost the step little; the awake ones are what it works on.
  int awake = 0, kinematic = 0;
  for (b2Body* b = box2d.GetBodyList(); b; b = b->GetNext()) {
    awake += b->IsAwake();
    kinematic += b->GetType() == b2_kinematicBody;
  }
  state.counters["kinematic"] = kinematic;
  state.counters["awake"] = awake;
}

// The same frame with every moving deck held still (as the Wrench holds them): what the moving
// decks, and the hazards and colliders riding on them, cost.
void BM_RunFrameDecksHeld(benchmark::State& state) {
  QuietLog();
  auto run = std::make_unique<Run>(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    if (!run->InPlay()) run = std::make_unique<Run>(static_cast<int>(state.range(0)));
    PowerupManager::wrenchActive = true;
    run->pilot->BeforeFrame();
    state.ResumeTiming();
    run->driver->Advance(1);
  }
  PowerupManager::wrenchActive = false;
}

BENCHMARK(BM_SceneBuild)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameDecksHeld)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePhysicsStep)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
