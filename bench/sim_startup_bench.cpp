// What a headless `brimvale` costs as a whole process, start-up and loader included, as a balance
// run or a test pays it: beside a program that does nothing but is linked with the same shared
// libraries (the floor), `--version`, `sim` with one frame, and a 41 s autopilot run at level 1
// ("x_real_time": simulated seconds per second of wall time). Each sim starts on a new data
// directory, as a balance run does.
#include "BalanceSpawn.h"
#include "ClimbingRun.h"

#include "persist/SaveData.h"
#include "persist/SaveDataJson.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kRunSeconds = 41;

const bv::bench::BenchDataDir& Folder() {
  static const bv::bench::BenchDataDir folder;
  return folder;
}

// A sim of `script` on a fresh data directory, its trace in a file as a balance run writes it.
std::vector<std::string> Sim(const std::string& name, const std::string& script) {
  const fs::path dir = Folder().path;
  fs::create_directories(dir);
  std::ofstream(dir / (name + ".txt")) << script;
  return {BRIMVALE_EXE, "sim", "--seed", "1", "--data-dir", (dir / "data").string(), "--script",
          (dir / (name + ".txt")).string(), "--trace", (dir / "trace.jsonl").string()};
}

std::string AutopilotRun() {
  bv::SaveData record;
  record.firstGameLaunch = false;  // no manual at the start
  return "save " + bv::SaveDataToJson(record).dump() + "\nwait 0.2\npress startButton\nautopilot on\nwait " +
         std::to_string(kRunSeconds) + "\n";
}

void BM_Process(benchmark::State& state, const std::vector<std::string>& args, double simulated) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(Folder().path / "data");
    state.ResumeTiming();
    int status = -1;
    const pid_t pid = bv::app::SpawnChild(args, files);
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the process failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&files);
  if (simulated > 0)
    state.counters["x_real_time"] =
        benchmark::Counter(simulated * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Process, floor, {BRIMVALE_FLOOR_EXE}, 0.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Process, version, {BRIMVALE_EXE, "--version"}, 0.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Process, sim_one_frame, Sim("one-frame", "frames 1\n"), 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Process, sim_autopilot_41s_level1, Sim("autopilot", AutopilotRun()), kRunSeconds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
