// How fast `brimvale sim` plays: frames of a run at 60 frames per second with the autopilot's
// finger on the clock too, and the trace written (into a sink that keeps nothing), as a headless
// run has them. "x_real_time" is simulated seconds per second of wall time. An offer is declined
// off the clock and the run goes on, as in `brimvale sim`; a run that ends (game over, won) is
// replaced off the clock.
#include "ClimbingRun.h"
#include "TraceWriter.h"

#include "platform/log/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <streambuf>

namespace {

using bv::bench::ClimbingRun;

constexpr float kFrame = 1.f / 60;

// Takes the trace and keeps none of it, as a fast pipe would.
struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_AutopilotFrame(benchmark::State& state) {
  bv::log::SetStderrEnabled(false);
  const int level = static_cast<int>(state.range(0));
  Discard discard;
  std::ostream sink(&discard);
  std::unique_ptr<bv::app::TraceWriter> trace;
  std::unique_ptr<ClimbingRun> run;
  auto start = [&] {
    trace.reset();
    run = std::make_unique<ClimbingRun>(level, kFrame, 120);
    trace = std::make_unique<bv::app::TraceWriter>(*run->world, sink);
  };
  start();
  long runs = 1;
  for (auto _ : state) {
    if (!run->InPlay()) {
      state.PauseTiming();
      if (!run->PlayOnThroughPause()) start(), ++runs;
      state.ResumeTiming();
    }
    run->Steer();
    run->Step();
  }
  trace.reset();
  state.counters["frames_per_run"] = static_cast<double>(state.iterations()) / static_cast<double>(runs);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AutopilotFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
