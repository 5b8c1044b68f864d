// Runs a second of the balance tool at levels 1, 20 and 60: whole `brimvale balance` processes,
// each spawning its autopilot runs on every core, timed on the wall clock.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRuns = 30;

void BM_BalanceRuns(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("brimvale-balance-bench-" + std::to_string(::getpid()))).string();
  const std::string cmd = std::string("'") + BRIMVALE_EXE + "' balance --levels " + std::to_string(level) +
                          " --runs " + std::to_string(kRuns) + " --out '" + out + "' > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("brimvale balance failed");
  state.counters["runs_per_second"] =
      benchmark::Counter(static_cast<double>(kRuns) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_BalanceRuns)->Arg(1)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
