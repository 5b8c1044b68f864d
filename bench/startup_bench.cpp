// Start-up as a player and a level designer feel it: whole processes, on the wall clock.
//
// - BM_BareWindow: the floor, a bare SDL program (bare_window/BareWindow.cpp) that opens the
//   game's window, presents one cleared frame and ends; /0 linked with SDL alone, /1 linked with
//   every library the window's executable (brimvale-play) links, so it also pays for loading
//   them; /2 linked with SDL alone but presenting the way SDL chooses when no hint is set
//   (through OpenGL, which the game's software renderer does not use: a slower floor, that of an
//   SDL program written without the game's care);
// - BM_PlayFirstFrame: `brimvale play` from its spawn until its first frame is on screen (it
//   ends there, asked by BRIMVALE_EXIT_AT_FIRST_FRAME), on the offscreen video driver and the
//   dummy audio driver; /0 a first start (the consent dialog over the loading screen) with an
//   empty sound cache, /1 the same with a full one, /2 a returning player's start (the consent
//   answered and the save written by an earlier session, so the loading screen alone) with a
//   full sound cache;
// - BM_PlayOneFrameScript: `brimvale play --script` of one frame (`frames 1`), with an empty
//   sound cache, from the spawn to the exit: the way out included, which must not wait for the
//   sounds still being made.
//
// (`brimvale sim` as a process is timed by sim_startup_bench, beside its own floor.)
//
// BRIMVALE_STARTUP_EXE, if set, names another `brimvale` to time instead of this build's (an
// older build, to compare in one run). Each process gets a fresh data directory. "median_ms" is
// the median process; "x_bare", "x_linked" and "x_default" are that median over the medians of
// BM_BareWindow/0, /1 and /2 of the same run (the machine is shared, so compare ratios from one
// run rather than times from different ones).
#include "BalanceSpawn.h"
#include "ClimbingRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kProcesses = 21;

// Scripts, data directories and sound caches of this run.
const bv::bench::BenchDataDir& Folder() {
  static const bv::bench::BenchDataDir folder;
  return folder;
}

// Runs `args` on the drivers of a machine without a display or a sound device, with a sound
// cache of this run's own and `environment` over it, its output discarded: the seconds it took,
// or a negative number when it could not start or failed.
double RunProcess(const std::vector<std::string>& args, std::vector<std::string> environment = {}) {
  environment.insert(environment.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                         "XDG_CACHE_HOME=" + (Folder().path / "cache").string()});
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = bv::app::SpawnChild(args, files, environment);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// Medians by benchmark, for the ratios of the later ones.
std::map<std::string, double>& medians() {
  static std::map<std::string, double> m;
  return m;
}

// Times `kProcesses` processes of the arguments `prepare` gives (off the clock), with
// `environment`, and reports their median.
template <typename Prepare>
void TimeProcesses(benchmark::State& state, const std::string& name, Prepare prepare,
                   const std::vector<std::string>& environment = {}) {
  std::vector<double> times;
  for (auto _ : state) {
    const std::vector<std::string> args = prepare();
    const double seconds = RunProcess(args, environment);
    if (seconds < 0) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  medians()[name] = median;
  state.counters["median_ms"] = median * 1000;
  for (const auto& [counter, bare] : {std::pair{"x_bare", "bare/0"}, {"x_linked", "bare/1"}, {"x_default", "bare/2"}})
    if (name.rfind("bare/", 0) != 0 && medians().count(bare)) state.counters[counter] = median / medians()[bare];
}

void BM_BareWindow(benchmark::State& state) {
  std::vector<std::string> args = {state.range(0) == 1 ? BRIMVALE_BARE_WINDOW_LINKED : BRIMVALE_BARE_WINDOW};
  if (state.range(0) == 2) args.push_back("--default-framebuffer");
  TimeProcesses(state, "bare/" + std::to_string(state.range(0)), [&] { return args; });
}

// `brimvale` with `args` and a fresh data directory (a copy of `from` when given); unless
// `keepCache`, a fresh sound cache too.
std::vector<std::string> Brimvale(std::vector<std::string> args, bool keepCache, const fs::path& from = {}) {
  const fs::path data = Folder().path / "data";
  fs::remove_all(data);
  if (from.empty())
    fs::create_directories(data);
  else
    fs::copy(from, data, fs::copy_options::recursive);
  if (!keepCache) fs::remove_all(Folder().path / "cache");
  const char* other = std::getenv("BRIMVALE_STARTUP_EXE");
  args.insert(args.begin(), other && *other ? other : BRIMVALE_EXE);
  args.insert(args.end(), {"--data-dir", data.string()});
  return args;
}

std::string Script(const std::string& name, const std::string& text) {
  const fs::path file = Folder().path / name;
  std::ofstream(file) << text;
  return file.string();
}

void BM_PlayFirstFrame(benchmark::State& state) {
  const bool warm = state.range(0) >= 1, returning = state.range(0) == 2;
  // A session long enough for every clip to be made and kept, whose consent and save a
  // returning player's start begins from.
  const fs::path earlier = Folder().path / "earlier";
  if (warm) {
    RunProcess(Brimvale({"play", "--consent", "accept", "--script", Script("fill.txt", "wait 3\n")}, false));
    fs::remove_all(earlier);
    fs::copy(Folder().path / "data", earlier, fs::copy_options::recursive);
    fs::remove(earlier / "brimvale.lock");
  }
  TimeProcesses(
      state, "play/" + std::to_string(state.range(0)),
      [&] { return Brimvale({"play"}, warm, returning ? earlier : fs::path()); }, {"BRIMVALE_EXIT_AT_FIRST_FRAME=1"});
}

void BM_PlayOneFrameScript(benchmark::State& state) {
  const std::string script = Script("one-frame.txt", "frames 1\n");
  TimeProcesses(state, "script", [&] { return Brimvale({"play", "--script", script, "--unpaced"}, false); });
}

BENCHMARK(BM_BareWindow)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFirstFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayOneFrameScript)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
