// `brimvale balance` end to end, kept tiny: two levels, three runs each; and what it refuses or
// does when interrupted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test has a folder of its own, which is also the runs' temporary folder (TMPDIR).
class BalanceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brimvale-balance-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "tmp");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts `brimvale ARGS...` with its output in dir/summary.txt and dir/err.txt, with SIGINT and
  // SIGTERM at their defaults whatever the test runner ignores.
  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {BRIMVALE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"TMPDIR=" + (dir / "tmp").string()};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string out = (dir / "summary.txt").string(), err = (dir / "err.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, BRIMVALE_EXE, &files, &attr, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return pid;
  }

  // The exit status, or -1 when it did not end by itself within `seconds` (it is then killed).
  int Wait(pid_t pid, double seconds = 600) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int raw = 0;
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  int Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

  // Processes still alive that were started for this test's runs.
  std::vector<std::string> RunsStillAlive() const {
    std::vector<std::string> alive;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string cmdline = Read(entry.path() / "cmdline");
      for (char& c : cmdline)
        if (c == '\0') c = ' ';
      if (cmdline.find((dir / "tmp").string()) != std::string::npos) alive.push_back(cmdline);
    }
    return alive;
  }

  fs::path dir;
};

// The output folder's name holds quotes, a backslash and a would-be command: gnuplot is handed
// none of it, and the report lands in the folder.
TEST_F(BalanceCommandTest, TwoLevelsOfThreeRunsGiveTheTableThePlotsAndASummary) {
  const fs::path out = dir / "it's \"odd\" \\ ; system 'touch PWNED' #";
  ASSERT_EQ(Run({"balance", "--levels", "4-5", "--runs", "3", "--jobs", "3", "--out", out.string()}), 0)
      << Read(dir / "err.txt");

  std::istringstream csv(Read(out / "runs.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "level,seed,outcome,seconds,cheese,powerups,revive_offered");
  std::vector<std::string> keys;
  for (; std::getline(csv, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 7u) << line;
    keys.push_back(cells[0] + "/" + cells[1]);
    EXPECT_TRUE((std::set<std::string>{"won", "fell", "obstacle", "stalled"}.count(cells[2]))) << line;
    EXPECT_GT(std::stod(cells[3]), 0) << line;
    EXPECT_GE(std::stoi(cells[4]), 0) << line;
    EXPECT_TRUE(cells[6] == "0" || cells[6] == "1") << line;
    // A run ends at its outcome: a death is offered a revive, a win is not.
    EXPECT_EQ(cells[6] == "1", cells[2] == "fell" || cells[2] == "obstacle") << line;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"4/1", "4/2", "4/3", "5/1", "5/2", "5/3"}));

  const std::string png = Read(out / "report.png");
  ASSERT_GT(png.size(), 10000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists(out / "PWNED"));
  const std::string summary = Read(dir / "summary.txt");
  EXPECT_NE(summary.find("6 runs at 2 levels"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n4 "), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n5 "), std::string::npos) << summary;
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// Refused with status 2 before any run: levels out of range (also past the range of an int,
// which must not wrap round to a valid one), options a run cannot honour, and an output folder
// whose name holds a line break (which once reached gnuplot's script as a command of its own).
TEST_F(BalanceCommandTest, WhatARunCannotHonourIsRefusedBeforeAnyRun) {
  const std::string out = (dir / "out").string();
  const std::string injected = (dir / "x").string() + "\nsystem 'touch " + (dir / "PWNED").string() + "'\n#";
  const std::vector<std::vector<std::string>> cases = {
      {"balance", "--levels", "0-3", "--out", out},
      {"balance", "--levels", "5-2", "--out", out},
      {"balance", "--levels", "1-1000", "--out", out},
      {"balance", "--levels", "x", "--out", out},
      {"balance", "--levels", "4294967297", "--out", out},
      {"balance", "--levels", "1-4294967298", "--out", out},
      {"--offline", "balance", "--levels", "1", "--out", out},
      {"--seed", "3", "balance", "--levels", "1", "--out", out},
      {"--data-dir", (dir / "data").string(), "balance", "--levels", "1", "--out", out},
      {"balance", "--levels", "1", "--out", injected},
      {"balance", "--levels", "1", "--out", (dir / "tab\there").string()},
      {"balance", "--levels", "1", "--shard", "0/4", "--out", out},
      {"balance", "--levels", "1", "--shard", "5/4", "--out", out},
      {"balance", "--levels", "1", "--shard", "1/0", "--out", out},
      {"balance", "--levels", "1", "--shard", "2", "--out", out},
      {"balance", "--levels", "1", "--shard", "1/4/2", "--out", out},
  };
  for (const auto& args : cases) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--runs", "1", "--jobs", "1"});
    EXPECT_EQ(Run(all), 2) << args[2] << " " << args.back() << ": " << Read(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "out" / "runs.csv")) << args[2];
    EXPECT_FALSE(fs::exists(dir / "PWNED"));
  }
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// The sweep played in four parts, as four machines would, and merged gives the very runs.csv and
// report.png that one machine gives; a part draws no plots of its own. Parts that do not make one
// sweep are refused before anything is written.
TEST_F(BalanceCommandTest, PartsOfASweepMergeIntoWhatOneMachineWrites) {
  const std::vector<std::string> sweep = {"balance", "--levels", "1-2", "--runs", "3"};
  auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ASSERT_EQ(Run(with(sweep, {"--out", (dir / "one").string()})), 0) << Read(dir / "err.txt");
  std::vector<std::string> parts;
  for (int k = 1; k <= 4; ++k) {
    parts.push_back((dir / ("part" + std::to_string(k))).string());
    ASSERT_EQ(Run(with(sweep, {"--shard", std::to_string(k) + "/4", "--out", parts.back()})), 0) << Read(dir / "err.txt");
    EXPECT_FALSE(fs::exists(fs::path(parts.back()) / "report.png"));
  }
  ASSERT_EQ(Run(with({"balance", "merge"}, with(parts, {"--out", (dir / "merged").string()}))), 0) << Read(dir / "err.txt");
  EXPECT_EQ(Read(dir / "merged" / "runs.csv"), Read(dir / "one" / "runs.csv"));
  EXPECT_EQ(Read(dir / "merged" / "report.png"), Read(dir / "one" / "report.png"));
  EXPECT_NE(Read(dir / "summary.txt").find("6 runs at 2 levels"), std::string::npos) << Read(dir / "summary.txt");

  const std::string again = (dir / "again").string(), thirds = (dir / "thirds").string(), forged = (dir / "forged").string();
  fs::copy(parts[1], again);
  ASSERT_EQ(Run(with(sweep, {"--shard", "1/3", "--out", thirds})), 0) << Read(dir / "err.txt");
  fs::copy(parts[0], forged);
  std::ofstream(fs::path(forged) / "runs.csv", std::ios::app) << "1,2,won,9.00,0,0,0\n";  // a run of part 2
  struct Case {
    const char* what;
    std::vector<std::string> dirs;
    std::string says;
  };
  const Case cases[] = {
      {"a part twice", {parts[0], parts[1], again, parts[2], parts[3]}, "are both part 2/4"},
      {"a part missing", {parts[0], parts[1], parts[3]}, "parts missing from the sweep of 4: 3"},
      {"another split", {parts[0], parts[1], parts[2], parts[3], thirds}, "different sweeps"},
      {"a row of another part", {forged, parts[1], parts[2], parts[3]}, "level 1, seed 2, which is no run of part 1/4"},
      {"a whole sweep", {(dir / "one").string()}, "holds no shard.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(with({"balance", "merge"}, with(c.dirs, {"--out", (dir / "refused").string()}))), 2) << c.what;
    EXPECT_NE(Read(dir / "err.txt").find(c.says), std::string::npos) << c.what << ": " << Read(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "refused")) << c.what;
  }
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// An output folder that cannot take runs.csv (here a folder of that name, which no permission
// lets anyone write) is refused at once, not after playing the hours of runs asked for.
TEST_F(BalanceCommandTest, AnUnwritableOutputIsRefusedBeforeTheFirstRun) {
  fs::create_directories(dir / "out" / "runs.csv");
  const pid_t pid = Start({"balance", "--levels", "1-999", "--runs", "10000", "--jobs", "1", "--out",
                           (dir / "out").string()});
  EXPECT_EQ(Wait(pid, 60), 1) << "it should stop at once, before any run";
  EXPECT_NE(Read(dir / "err.txt").find("cannot write " + (dir / "out" / "runs.csv").string()), std::string::npos)
      << Read(dir / "err.txt");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// SIGINT after a few runs: no new run starts, the ones under way are ended and reaped, the table
// of the finished ones is written and the run folders go.
TEST_F(BalanceCommandTest, AnInterruptedBalanceWritesTheRunsThatFinishedAndLeavesNothingBehind) {
  const fs::path out = dir / "out";
  const pid_t pid = Start({"balance", "--levels", "1-60", "--runs", "1", "--jobs", "2", "--out", out.string()});
  // With two at once, level 4's run starts only after two runs have finished.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  auto fourthStarted = [&] {
    for (const auto& run : fs::directory_iterator(dir / "tmp"))
      if (fs::exists(run.path() / "4-1")) return true;
    return false;
  };
  while (!fourthStarted() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(fourthStarted()) << Read(dir / "err.txt");
  ::kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid), 130) << Read(dir / "err.txt");
  EXPECT_EQ(RunsStillAlive(), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));

  std::istringstream csv(Read(out / "runs.csv"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(csv, line);) rows.push_back(line);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "level,seed,outcome,seconds,cheese,powerups,revive_offered");
  EXPECT_GE(rows.size(), 3u) << "at least the two runs that had finished";
  EXPECT_LT(rows.size(), 61u);
  // The two that finished first are two of levels 1 to 3, whichever the machine ran faster.
  for (size_t i = 1; i < 3; ++i) EXPECT_NE(std::string("123").find(rows[i].substr(0, 1)), std::string::npos) << rows[i];
  EXPECT_EQ(rows[1][1], ',');
  EXPECT_TRUE(fs::exists(out / "report.png"));
  EXPECT_NE(Read(dir / "err.txt").find("interrupted"), std::string::npos) << Read(dir / "err.txt");
}

}  // namespace
