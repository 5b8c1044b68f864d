// `brimvale balance`: autopilot runs at a range of levels, each a `brimvale sim` process of its own
// in a fresh data folder, several at once; writes runs.csv and report.png and sums them up.
#include "BalanceReport.h"
#include "BalanceRun.h"
#include "Cli.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

extern char** environ;

namespace bv::app {
namespace {

namespace fs = std::filesystem;

struct BalanceOptions {
  std::string levels = "1-20";
  int runs = 50;
  int jobs = 0;  // 0: the number of cores
  std::string out;
};

// "7" or "1-60", levels from 1 to 999.
bool ParseLevels(const std::string& text, int& first, int& last) {
  char dash = 0, extra = 0;
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &first, &dash, &last, &extra);
  if (n == 1) last = first;
  else if (n != 3 || dash != '-') return false;
  return first >= 1 && last >= first && last <= 999;
}

struct Job {
  int level;
  std::uint64_t seed;
  fs::path dir;
};

// Starts `brimvale sim` for one run; its trace and its standard error go into the run's folder.
pid_t Start(const std::string& exe, const Job& job) {
  fs::create_directories(job.dir);
  std::ofstream(job.dir / "script.txt") << BalanceScript(job.level, BalanceRunLimit(job.level));
  const std::string seed = std::to_string(job.seed), data = (job.dir / "data").string(),
                    script = (job.dir / "script.txt").string(), trace = (job.dir / "trace.jsonl").string(),
                    err = (job.dir / "err.txt").string();
  std::vector<std::string> args = {exe, "sim", "--seed", seed, "--data-dir", data, "--script", script, "--trace", trace};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void ShowProgress(size_t done, size_t total, double elapsed) {
  constexpr int kWidth = 30;
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  const int filled = static_cast<int>(kWidth * done / std::max<size_t>(total, 1));
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %zu/%zu runs  %.1f runs/s  %s left ", bar.c_str(), done, total, rate,
               rate > 0 ? Clock(static_cast<double>(total - done) / rate).c_str() : "?");
  std::fflush(stderr);
}

int RunBalance(const BalanceOptions& options) {
  int first = 0, last = 0;
  if (!ParseLevels(options.levels, first, last)) {
    std::cerr << "brimvale balance: --levels needs a level or a range, e.g. 7 or 1-60 (levels 1 to 999)\n";
    return 2;
  }
  std::error_code ec;
  const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    std::cerr << "brimvale balance: cannot find the brimvale executable: " << ec.message() << "\n";
    return 1;
  }
  fs::create_directories(options.out, ec);
  if (ec) {
    std::cerr << "brimvale balance: cannot make " << options.out << ": " << ec.message() << "\n";
    return 1;
  }
  std::string pattern = (fs::temp_directory_path() / "brimvale-balance-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "brimvale balance: cannot make a folder for the runs\n";
    return 1;
  }
  const fs::path root = pattern;
  // The run folders go whatever happens below.
  std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(&root, [](const fs::path* p) {
    std::error_code ignored;
    fs::remove_all(*p, ignored);
  });

  std::deque<Job> waiting;
  for (int level = first; level <= last; ++level)
    for (int seed = 1; seed <= options.runs; ++seed)
      waiting.push_back({level, static_cast<std::uint64_t>(seed),
                         root / (std::to_string(level) + "-" + std::to_string(seed))});
  const size_t total = waiting.size();
  const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const bool tty = ::isatty(STDERR_FILENO);

  BalanceReport report;
  std::map<pid_t, Job> running;
  int failed = 0;
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  while (!waiting.empty() || !running.empty()) {
    while (!waiting.empty() && static_cast<int>(running.size()) < jobs) {
      Job job = waiting.front();
      waiting.pop_front();
      const pid_t pid = Start(exe, job);
      if (pid < 0) {
        std::cerr << "\nbrimvale balance: cannot start a run (level " << job.level << ", seed " << job.seed << ")\n";
        ++failed;
        continue;
      }
      running.emplace(pid, job);
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const Job job = it->second;
    running.erase(it);
    BalanceRun run;
    run.level = job.level;
    run.seed = job.seed;
    std::ifstream trace(job.dir / "trace.jsonl");
    std::string error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream err(job.dir / "err.txt");
      std::getline(err, error);
      error = "brimvale sim failed" + (error.empty() ? std::string() : ": " + error);
    }
    if (error.empty() && ReadBalanceRun(trace, run, &error)) {
      report.runs.push_back(run);
    } else {
      std::cerr << (tty ? "\n" : "") << "brimvale balance: level " << job.level << ", seed " << job.seed << ": "
                << error << "\n";
      ++failed;
    }
    fs::remove_all(job.dir, ec);
    if (tty) ShowProgress(report.runs.size() + failed, total, elapsed());
  }
  const double wall = elapsed();
  if (tty) std::cerr << "\n";

  const fs::path csvPath = fs::path(options.out) / "runs.csv", pngPath = fs::path(options.out) / "report.png";
  {
    std::ofstream csv(csvPath, std::ios::trunc);
    report.WriteCsv(csv);
    if (!csv.flush()) {
      std::cerr << "brimvale balance: cannot write " << csvPath.string() << "\n";
      return 1;
    }
  }
  std::string plotError;
  const bool plotted = report.DrawPlots(pngPath.string(), &plotError);
  report.WriteSummary(std::cout, wall);
  std::cout << "\nruns: " << csvPath.string() << "\n";
  if (plotted) std::cout << "plots: " << pngPath.string() << "\n";
  else std::cerr << "brimvale balance: no plots: " << plotError << "\n";
  if (failed > 0) std::cerr << "brimvale balance: " << failed << " of " << total << " runs failed and are left out\n";
  return plotted && failed == 0 ? 0 : 1;
}

}  // namespace

void AddBalanceCommand(CLI::App& app, CommonOptions& options, Action& action) {
  auto balance = std::make_shared<BalanceOptions>();
  CLI::App* cmd = app.add_subcommand("balance", "Autopilot runs by level: runs.csv, report.png and a summary");
  cmd->add_option("--levels", balance->levels, "A level or a range, e.g. 1-60 (default 1-20)");
  cmd->add_option("--runs", balance->runs, "Runs at each level, with seeds 1 to N (default 50)")->check(CLI::Range(1, 10000));
  cmd->add_option("--jobs", balance->jobs, "Runs at once (default: the number of cores)")->check(CLI::Range(1, 256));
  cmd->add_option("--out", balance->out, "Folder for runs.csv and report.png")->required();
  cmd->callback([&options, &action, balance] {
    action = [&options, balance] {
      ApplyCommonOptions(options);
      return RunBalance(*balance);
    };
  });
}

}  // namespace bv::app
