// Long courses: a scene built for a high level, its first frame at the game's 1/60 s (where
// every platform copy takes its first-frame step and the first stepped window leaves most of the
// course out of the physics world) and its teardown, at levels whose courses are 4 and 16 times
// longer than the first. "us_per_platform" stays flat when the cost is linear in the course's
// length.
#include "ClimbingRun.h"

#include "level/LevelSpawner.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bv;

void BM_LongCourseBuildFirstFrameAndTeardown(benchmark::State& state) {
  bv::log::SetStderrEnabled(false);
  const int level = static_cast<int>(state.range(0));
  StaticReset::RunAll();
  bench::UseLevel(level);
  for (auto _ : state) {
    {
      World world;
      world.SetSceneRecipe(BuildGameScene);
      world.LoadSceneNow();
      HeadlessDriver driver(world, {.frameSeconds = 1.f / 60.f, .seed = 11});
      driver.Advance(1);
      benchmark::DoNotOptimize(world.objects().size());
    }
    state.PauseTiming();
    StaticReset::RunAll();
    state.ResumeTiming();
  }
  const double platforms = 3.0 * level + 20;
  state.counters["platforms"] = platforms;
  state.counters["us_per_platform"] =
      benchmark::Counter(platforms * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}

}  // namespace

BENCHMARK(BM_LongCourseBuildFirstFrameAndTeardown)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
