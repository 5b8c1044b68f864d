// `brimvale balance`: autopilot runs at a range of levels, each a `brimvale sim` process of its own
// in a fresh data folder, several at once; writes runs.csv and report.png and sums them up. With
// --shard it plays one part of the sweep, and `balance merge` joins the parts.
#include "BalanceMerge.h"
#include "BalanceReport.h"
#include "BalanceRun.h"
#include "BalanceShard.h"
#include "BalanceSpawn.h"
#include "Cli.h"

#include "platform/net/RedactedUrl.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace bv::app {
namespace {

namespace fs = std::filesystem;

struct BalanceOptions {
  std::string levels = "1-20";
  int runs = 50;
  int jobs = 0;  // 0: the number of cores
  std::string shard;  // "K/N"; empty: the whole sweep
  std::string out;
};

struct MergeOptions {
  std::vector<std::string> parts;
  std::string out;
};

// "7" or "1-60", levels from 1 to 999. A number too large for an int is refused, not wrapped.
bool ParseLevels(const std::string& text, int& first, int& last) {
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, first);
  if (problem != std::errc()) return false;
  last = first;
  if (stop != end) {
    if (*stop != '-') return false;
    auto [lastStop, lastProblem] = std::from_chars(stop + 1, end, last);
    if (lastProblem != std::errc() || lastStop != end) return false;
  }
  return first >= 1 && last >= first && last <= 999;
}

// The folder's name is handed to other programs; a control character in it (a newline) has no
// business there.
std::string CheckOutFolder(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return "the folder name holds a control character (a newline, a tab, an escape); pick another";
  return {};
}

std::string CheckShard(const std::string& text) {
  return ParseShard(text) ? std::string() : "needs K/N, two whole numbers with K from 1 to N (3/8: the third of eight parts)";
}

struct Job {
  int level;
  std::uint64_t seed;
  fs::path dir;
};

// Starts `brimvale sim` for one run; its trace and its standard error go into the run's folder.
// The run is given no data folder: the script's record then goes into a temporary one of the
// run's own, which is never flushed to the disk, since nothing in it outlives the run. That
// folder is made inside the run's folder (TMPDIR), so that it goes with it even when the run
// is ended by a signal.
pid_t Start(const std::string& exe, const Job& job, const std::vector<std::string>& serviceArgs) {
  fs::create_directories(job.dir);
  std::ofstream(job.dir / "script.txt") << BalanceScript(job.level, BalanceRunLimit(job.level));
  const std::string err = (job.dir / "err.txt").string();
  std::vector<std::string> args = {exe, "sim", "--seed", std::to_string(job.seed), "--script",
                                   (job.dir / "script.txt").string(), "--trace", (job.dir / "trace.jsonl").string()};
  args.insert(args.end(), serviceArgs.begin(), serviceArgs.end());
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = SpawnChild(args, files, {"TMPDIR=" + job.dir.string()});
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// SIGINT and SIGTERM end the balance early but cleanly. They are blocked with SIGCHLD and taken
// by sigwaitinfo, so that neither an interrupt nor a run's end is missed between two checks; they
// stay blocked until the process ends, so that an interrupt while the tables are written lets
// them be finished. A signal the caller ignores (a background job of a script) stays ignored.
sigset_t BlockSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  for (const int sig : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&set, sig);
  }
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  return set;
}

bool InterruptPending() {
  sigset_t pending;
  ::sigpending(&pending);
  return sigismember(&pending, SIGINT) || sigismember(&pending, SIGTERM);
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

// What a run takes over from the balance command line: the remote host (and the app-services
// status given before `balance`). Options a run cannot honour are refused, so none is dropped
// without a word. Empty with the reason in `error` when one is refused.
std::optional<std::vector<std::string>> ServiceArgs(const CommonOptions& common, std::string& error) {
  if (common.offline) {
    error = "--offline would hold every run at the start, waiting for a network; the runs are always online";
    return std::nullopt;
  }
  if (!common.dataDir.empty() || common.seed) {
    error = "--data-dir and --seed do not apply: every run has a data folder of its own and the seeds 1 to --runs";
    return std::nullopt;
  }
  std::vector<std::string> args;
  if (!common.remoteHost.empty()) args.insert(args.end(), {"--remote-host", common.remoteHost});
  if (!common.servicesStatus.empty()) args.insert(args.end(), {"--services-status", common.servicesStatus});
  return args;
}

int RunBalance(const BalanceOptions& options, const CommonOptions& common) {
  int first = 0, last = 0;
  if (!ParseLevels(options.levels, first, last)) {
    std::cerr << "brimvale balance: --levels needs a level or a range, e.g. 7 or 1-60 (levels 1 to 999)\n";
    return 2;
  }
  std::string error;
  const std::optional<std::vector<std::string>> serviceArgs = ServiceArgs(common, error);
  if (!serviceArgs) {
    std::cerr << "brimvale balance: " << error << "\n";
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
  // Found out now rather than after every run has been played.
  const fs::path csvPath = fs::path(options.out) / "runs.csv";
  if (!std::ofstream(csvPath, std::ios::app)) {
    std::cerr << "brimvale balance: cannot write " << csvPath.string() << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::string pattern = (fs::temp_directory_path() / "brimvale-balance-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "brimvale balance: cannot make a folder for the runs\n";
    return 1;
  }
  const fs::path root = pattern;
  // The run folders go whatever happens below (after every run has been reaped).
  std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(&root, [](const fs::path* p) {
    std::error_code ignored;
    fs::remove_all(*p, ignored);
  });

  const BalanceSweep sweep{first, last, options.runs};
  const std::optional<BalanceShard> shard = options.shard.empty() ? std::nullopt : ParseShard(options.shard);
  std::deque<Job> waiting;
  for (int level = first; level <= last; ++level)
    for (int seed = 1; seed <= options.runs; ++seed)
      if (!shard || shard->Holds(sweep.Position(level, static_cast<std::uint64_t>(seed))))
        waiting.push_back({level, static_cast<std::uint64_t>(seed),
                           root / (std::to_string(level) + "-" + std::to_string(seed))});
  const size_t total = waiting.size();
  const int jobs = options.jobs > 0 ? options.jobs : CoresToRunOn();
  const bool tty = ::isatty(STDERR_FILENO);
  const sigset_t signals = BlockSignals();

  BalanceReport report;
  std::map<pid_t, Job> running;
  int failed = 0;
  bool interrupted = false;
  // No more runs start, and the ones under way are told to end; the loop reaps them.
  auto interrupt = [&] {
    if (interrupted) return;
    interrupted = true;
    waiting.clear();
    for (const auto& [pid, job] : running) ::kill(pid, SIGTERM);
  };
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  for (;;) {
    while (!waiting.empty() && static_cast<int>(running.size()) < jobs) {
      Job job = waiting.front();
      waiting.pop_front();
      const pid_t pid = Start(exe, job, *serviceArgs);
      if (pid < 0) {
        std::cerr << "\nbrimvale balance: cannot start a run (level " << job.level << ", seed " << job.seed
                  << "): " << std::strerror(errno) << "\n";
        ++failed;
        continue;
      }
      running.emplace(pid, job);
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) {
      // Nothing has ended yet: wait for a run to end or for an interrupt.
      siginfo_t info;
      if (::sigwaitinfo(&signals, &info) > 0 && info.si_signo != SIGCHLD) interrupt();
      continue;
    }
    // A run the interrupt ended (or ended with it, by the terminal's Ctrl-C) is no failure.
    if (InterruptPending()) interrupt();
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const Job job = it->second;
    running.erase(it);
    if (interrupted && WIFSIGNALED(status)) {
      fs::remove_all(job.dir, ec);
      continue;
    }
    BalanceRun run;
    run.level = job.level;
    run.seed = job.seed;
    std::ifstream trace(job.dir / "trace.jsonl");
    error.clear();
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

  // A part of a sweep draws no plots: they are of the whole sweep, drawn when the parts are merged.
  bool written = report.WriteFolder(options.out, !shard, wall, std::cout, std::cerr);
  if (shard && written) {
    ShardRecord record{sweep, *shard, std::string("brimvale ") + BRIMVALE_VERSION, *serviceArgs};
    for (size_t i = 1; i < record.runOptions.size(); ++i)
      if (record.runOptions[i - 1] == "--remote-host") record.runOptions[i] = net::RedactedUrl(record.runOptions[i]);
    written = WriteShardRecord(options.out, record, &error);
    if (written) std::cout << "part " << shard->Name() << " of the sweep; join the parts with brimvale balance merge\n";
    else std::cerr << "brimvale balance: " << error << "\n";
  }
  if (failed > 0) std::cerr << "brimvale balance: " << failed << " of " << total << " runs failed and are left out\n";
  if (interrupted || InterruptPending()) {
    std::cerr << "brimvale balance: interrupted; the table holds the " << report.runs.size() << " of " << total
              << " runs that finished\n";
    return 130;
  }
  return written && failed == 0 ? 0 : 1;
}

}  // namespace

void AddBalanceCommand(CLI::App& app, CommonOptions& options, Action& action) {
  auto balance = std::make_shared<BalanceOptions>();
  CLI::App* cmd = app.add_subcommand("balance", "Autopilot runs by level: runs.csv, report.png and a summary");
  cmd->add_option("--levels", balance->levels, "A level or a range, e.g. 1-60 (default 1-20)");
  cmd->add_option("--runs", balance->runs, "Runs at each level, with seeds 1 to N (default 50)")->check(CLI::Range(1, 10000));
  cmd->add_option("--jobs", balance->jobs, "Runs at once (default: the cores it may run on)")->check(CLI::Range(1, 256));
  cmd->add_option("--shard", balance->shard, "Play only part K of N of the sweep, for spreading it over machines (see docs/sim.md)")
      ->check(CLI::Validator(CheckShard, "K/N"));
  cmd->add_option("--out", balance->out, "Folder for runs.csv and report.png")->check(CLI::Validator(CheckOutFolder, "DIR"));
  AddRemoteHostOption(*cmd, options);

  auto merge = std::make_shared<MergeOptions>();
  CLI::App* mergeCmd = cmd->add_subcommand("merge", "Join the parts of a sweep played with --shard into one runs.csv and report.png");
  mergeCmd->add_option("DIR", merge->parts, "The parts' folders (each a --shard's --out)")->required();
  mergeCmd->add_option("--out", merge->out, "Folder for the merged runs.csv and report.png")
      ->required()
      ->check(CLI::Validator(CheckOutFolder, "DIR"));
  mergeCmd->callback([&action, merge] { action = [merge] { return RunBalanceMerge(merge->parts, merge->out); }; });

  cmd->callback([&options, &action, balance, cmd, mergeCmd] {
    if (mergeCmd->parsed()) {
      for (const char* option : {"--levels", "--runs", "--jobs", "--shard", "--out", "--remote-host"})
        if (cmd->count(option) > 0)
          throw CLI::ValidationError(std::string(option) + " does not apply to merge: the parts' folders tell what was played");
      return;
    }
    if (balance->out.empty()) throw CLI::RequiredError("--out");
    action = [&options, balance] {
      ApplyCommonOptions(options);
      return RunBalance(*balance, options);
    };
  });
}

}  // namespace bv::app
