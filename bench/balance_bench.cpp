// Whole `brimvale balance` processes, each spawning its autopilot runs on every core, timed on
// the wall clock: 30 runs at levels 1, 20 and 60, and the sweep of levels 1-20 with 20 runs each.
// The processor time of a run counts every process of it (the balance, its runs and gnuplot),
// with the system's share apart: the disk and the process start-up show there.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

void BM_BalanceRuns(benchmark::State& state) {
  const int first = static_cast<int>(state.range(0)), last = static_cast<int>(state.range(1));
  const int runs = static_cast<int>(state.range(2));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("brimvale-balance-bench-" + std::to_string(::getpid()))).string();
  const std::string cmd = std::string("'") + BRIMVALE_EXE + "' balance --levels " + std::to_string(first) + "-" +
                          std::to_string(last) + " --runs " + std::to_string(runs) + " --out '" + out + "' > /dev/null 2>&1";
  rusage before {}, after {};
  ::getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("brimvale balance failed");
  ::getrusage(RUSAGE_CHILDREN, &after);
  const double played = static_cast<double>((last - first + 1) * runs) * static_cast<double>(state.iterations());
  const double user = Seconds(after.ru_utime) - Seconds(before.ru_utime);
  const double system = Seconds(after.ru_stime) - Seconds(before.ru_stime);
  state.counters["runs_per_second"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
  state.counters["cpu_ms_per_run"] = 1000 * (user + system) / played;
  state.counters["sys_ms_per_run"] = 1000 * system / played;
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_BalanceRuns)
    ->ArgNames({"first", "last", "runs"})
    ->Args({1, 1, 30})
    ->Args({20, 20, 30})
    ->Args({60, 60, 30})
    ->Args({1, 20, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
