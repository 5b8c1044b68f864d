// Start-up as a player and a level designer feel it: whole processes, on the wall clock.
//
// - BM_BareWindow: the floor, a bare SDL program (bare_window/BareWindow.cpp) that opens the
//   game's window, presents one cleared frame and ends; /0 linked with SDL alone, /1 linked with
//   every library the game's executable links, so it also pays for loading them; /2 linked with
//   SDL alone but presenting the way SDL chooses when no hint is set (through OpenGL, which the
//   game's software renderer does not use: a slower floor, that of an SDL program written
//   without the game's care);
// - BM_PlayFirstFrame: `brimvale play` from its spawn until its first frame is on screen (it
//   ends there, asked by BRIMVALE_EXIT_AT_FIRST_FRAME), on the offscreen video driver and the
//   dummy audio driver; /0 with an empty sound cache, /1 with a full one;
// - BM_PlayOneFrameScript: `brimvale play --script` of one frame (`frames 1`), with an empty
//   sound cache, from the spawn to the exit: the way out included, which must not wait for the
//   sounds still being made;
// - BM_SimOneFrame: `brimvale sim` with the same one-frame script.
//
// BRIMVALE_STARTUP_EXE, if set, names another `brimvale` to time instead of this build's (an
// older build, to compare in one run). Each process gets a fresh data directory. "median_ms" is the median process; "x_bare",
// "x_linked" and "x_default" are that median over the medians of BM_BareWindow/0, /1 and /2 of
// the same run (the machine is shared, so compare ratios from one run rather than times from
// different ones).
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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kProcesses = 21;

// A scratch folder for the whole run: scripts, data directories and sound caches.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("brimvale-startup-bench-" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Runs `args` with `env` added to this process's environment, output discarded; the seconds it
// took, or a negative number when it could not start or failed.
double RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  if (!spawned || ::waitpid(pid, &status, 0) != pid) return -1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// Medians by benchmark, for the ratios of the later ones.
std::map<std::string, double>& medians() {
  static std::map<std::string, double> m;
  return m;
}

// Times `kProcesses` processes made by `prepare` (off the clock) and reports their median.
template <typename Prepare>
void TimeProcesses(benchmark::State& state, const std::string& name, Prepare prepare) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto [args, env] = prepare();
    const double seconds = RunProcess(args, env);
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

const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

void BM_BareWindow(benchmark::State& state) {
  std::vector<std::string> args = {state.range(0) == 1 ? BRIMVALE_BARE_WINDOW_LINKED : BRIMVALE_BARE_WINDOW};
  if (state.range(0) == 2) args.push_back("--default-framebuffer");
  TimeProcesses(state, "bare/" + std::to_string(state.range(0)), [&] { return std::pair{args, kOffscreen}; });
}

// `brimvale` with `args`, a fresh data directory and, unless `keepCache`, a fresh sound cache.
std::pair<std::vector<std::string>, std::vector<std::string>> Brimvale(std::vector<std::string> args, bool keepCache) {
  const fs::path data = scratch().dir / "data", cache = scratch().dir / "cache";
  fs::remove_all(data);
  fs::create_directories(data);
  if (!keepCache) fs::remove_all(cache);
  const char* other = std::getenv("BRIMVALE_STARTUP_EXE");
  args.insert(args.begin(), other && *other ? other : BRIMVALE_EXE);
  args.insert(args.end(), {"--data-dir", data.string()});
  std::vector<std::string> env = kOffscreen;
  env.push_back("XDG_CACHE_HOME=" + cache.string());
  return {args, env};
}

std::string Script(const std::string& name, const std::string& text) {
  const fs::path file = scratch().dir / name;
  std::ofstream(file) << text;
  return file.string();
}

void BM_PlayFirstFrame(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  if (warm) {  // a session long enough for every clip to be made and kept
    const auto [args, env] = Brimvale({"play", "--script", Script("fill.txt", "wait 3\n")}, false);
    RunProcess(args, env);
  }
  TimeProcesses(state, "play/" + std::to_string(state.range(0)), [&] {
    auto run = Brimvale({"play"}, warm);
    run.second.push_back("BRIMVALE_EXIT_AT_FIRST_FRAME=1");
    return run;
  });
}

void BM_PlayOneFrameScript(benchmark::State& state) {
  const std::string script = Script("one-frame.txt", "frames 1\n");
  TimeProcesses(state, "script", [&] { return Brimvale({"play", "--script", script, "--unpaced"}, false); });
}

void BM_SimOneFrame(benchmark::State& state) {
  const std::string script = Script("one-frame.txt", "frames 1\n");
  TimeProcesses(state, "sim", [&] { return Brimvale({"sim", "--script", script}, true); });
}

BENCHMARK(BM_BareWindow)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayOneFrameScript)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimOneFrame)->UseManualTime()->Iterations(kProcesses)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
