// The cost of the course: building the scene with its whole course at levels 1, 50 and 200, the
// first frame after it, and one frame of a run (logic and physics, headless) at the same levels,
// with two bare Box2D
// steps of the very same bodies measured beside it: all at rest, and with the moving platforms'
// bodies moved by Box2D. A frame with the moving decks held still shows
// how much of a frame they take.
#include "ClimbingRun.h"
#include "TraceWriter.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "level/PlatformMoveEngine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/FileCalls.h"
#include "progress/PowerupManager.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include <time.h>
#include <unistd.h>

namespace {

using namespace bv;
using bench::ClimbingRun;
using bench::UseLevel;

// One physics step per frame, so a frame compares one to one with a bare step.
constexpr float kFrame = 0.02f;
// The game's own frame, 1/60 s: most frames have no physics step, some one.
constexpr float kGameFrame = 1.f / 60.f;

ClimbingRun NewRun(int level, float frameSeconds = kFrame) { return ClimbingRun(level, frameSeconds, 120); }

// Counts the flushes to disk, so that a frame that saved (a level-up, a key) is told apart: its
// fsync costs more than everything else in it and would hide the rest.
int flushes = 0;
int CountedFsync(int fd) {
  ++flushes;
  return ::fsync(fd);
}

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

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The first frame of a freshly built scene, at the game's 1/60 s: every first-frame step (the
// decks' hazards and the cheese are placed here) and the first stepped window, which leaves most
// of the course out of the physics world. The build before it and the teardown are off the clock.
// The time is the main thread's processor time: the frame also saves the record, and the disk's
// flush would hide the rest. With the second argument 1 a trace is written as `brimvale sim`
// writes it, a line for every copy placed.
void BM_FirstFrame(benchmark::State& state) {
  QuietLog();
  const int level = static_cast<int>(state.range(0));
  const bool traced = state.range(1) != 0;
  for (auto _ : state) {
    {
      StaticReset::RunAll();
      UseLevel(level);
      World world;
      std::ostringstream text;
      std::optional<app::TraceWriter> trace;
      if (traced) trace.emplace(world, text);
      HeadlessDriver driver(world, {.frameSeconds = 1.f / 60.f, .seed = 11});
      world.SetSceneRecipe(BuildGameScene);
      world.LoadSceneNow();
      const double start = ThreadSeconds();
      driver.Advance(1);
      state.SetIterationTime(ThreadSeconds() - start);
    }
  }
}

// The autopilot keeps the chef climbing; it is outside the game, so its own work is off the clock,
// and so are the frames of a pause (an offer it declines) and the building of a new run after a
// game over. Frames are the game's 1/60 s; a frame that saves to disk is timed apart
// (`saving_frames`, `saving_frame_us`) and the iteration goes on to the next frame.
void BM_RunFrame(benchmark::State& state) {
  QuietLog();
  const int level = static_cast<int>(state.range(0));
  const auto realFsync = std::exchange(storage::Calls().fsync, CountedFsync);
  auto run = std::make_unique<ClimbingRun>(NewRun(level, kGameFrame));
  long runs = 1, frames = 0, savingFrames = 0;
  double savingSeconds = 0;
  for (auto _ : state) {
    for (;;) {
      if (!run->PlayOnThroughPause()) run = std::make_unique<ClimbingRun>(NewRun(level, kGameFrame)), ++runs;
      run->Steer();
      const int before = flushes;
      const auto start = std::chrono::steady_clock::now();
      run->Step();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++frames;
      if (flushes == before) {
        state.SetIterationTime(seconds);
        break;
      }
      ++savingFrames;
      savingSeconds += seconds;
    }
  }
  storage::Calls().fsync = realFsync;
  state.counters["bodies"] = run->world->physics().box2d().GetBodyCount();
  // Frames per run: a run that ends soon is timed mostly in its first frames.
  state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(runs);
  state.counters["saving_frames"] = static_cast<double>(savingFrames);
  state.counters["saving_frame_us"] = savingFrames ? 1e6 * savingSeconds / static_cast<double>(savingFrames) : 0;
}

void BM_BarePhysicsStep(benchmark::State& state) {
  QuietLog();
  ClimbingRun run = NewRun(static_cast<int>(state.range(0)));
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

// The floor for a course whose decks move: the bare Box2D step again, with every body of a moving
// platform (deck, hazards riding it) moved by Box2D itself at its deck's speed instead of by code.
void BM_BoxMovedStep(benchmark::State& state) {
  QuietLog();
  ClimbingRun run = NewRun(static_cast<int>(state.range(0)));
  b2World& box2d = run.world->physics().box2d();
  int moving = 0;
  for (b2Body* b = box2d.GetBodyList(); b; b = b->GetNext()) {
    b2Fixture* f = b->GetFixtureList();
    if (!f || b->GetType() == b2_staticBody) continue;
    const auto* collider = reinterpret_cast<const Collider*>(f->GetUserData().pointer);
    for (const SceneObject* o = &collider->object(); o; o = o->parent()) {
      const auto* engine = o->GetComponent<PlatformMoveEngine>();
      if (!engine) continue;
      b->SetLinearVelocity(b2Vec2(engine->movingRight ? engine->moveSpeed : -engine->moveSpeed, 0));
      b->SetAwake(true);
      ++moving;
      break;
    }
  }
  for (auto _ : state) box2d.Step(kFrame, 8, 3);
  state.counters["bodies"] = box2d.GetBodyCount();
  state.counters["moving"] = moving;
}

// The same frame with every moving deck held still (as the Wrench holds them): what the moving
// decks, and the hazards and colliders riding on them, cost.
void BM_RunFrameDecksHeld(benchmark::State& state) {
  QuietLog();
  auto run = std::make_unique<ClimbingRun>(NewRun(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    if (!run->InPlay()) run = std::make_unique<ClimbingRun>(NewRun(static_cast<int>(state.range(0))));
    PowerupManager::wrenchActive = true;
    run->Steer();
    state.ResumeTiming();
    run->Step();
  }
  PowerupManager::wrenchActive = false;
}

BENCHMARK(BM_SceneBuild)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)->ArgsProduct({{1, 50, 200}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameDecksHeld)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePhysicsStep)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxMovedStep)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
