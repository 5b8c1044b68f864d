// How fast `brimvale sim` plays: frames of a run at 60 frames per second with the autopilot's
// finger on the clock too, as a headless run has it. "x_real_time" is simulated seconds per
// second of wall time; a run that ends (game over, an offer) is replaced off the clock.
#include "ClimbingRun.h"

#include "platform/log/Log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bv::bench::ClimbingRun;

constexpr float kFrame = 1.f / 60;

void BM_AutopilotFrame(benchmark::State& state) {
  bv::log::SetStderrEnabled(false);
  const int level = static_cast<int>(state.range(0));
  auto run = std::make_unique<ClimbingRun>(level, kFrame, 120);
  for (auto _ : state) {
    if (!run->InPlay()) {
      state.PauseTiming();
      run = std::make_unique<ClimbingRun>(level, kFrame, 120);
      state.ResumeTiming();
    }
    run->Steer();
    run->Step();
  }
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AutopilotFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
