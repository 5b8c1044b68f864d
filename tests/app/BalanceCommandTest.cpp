// `brimvale balance` end to end, kept tiny: two levels, three runs each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BalanceCommand, TwoLevelsOfThreeRunsGiveTheTableThePlotsAndASummary) {
  const fs::path dir = fs::temp_directory_path() / ("brimvale-balance-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = std::string("'") + BRIMVALE_EXE + "' balance --levels 4-5 --runs 3 --jobs 3 --out '" +
                          (dir / "out").string() + "' > '" + (dir / "summary.txt").string() + "' 2> '" +
                          (dir / "err.txt").string() + "'";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  ASSERT_EQ(WEXITSTATUS(raw), 0) << Read(dir / "err.txt");

  std::istringstream csv(Read(dir / "out" / "runs.csv"));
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

  const std::string png = Read(dir / "out" / "report.png");
  ASSERT_GT(png.size(), 10000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string summary = Read(dir / "summary.txt");
  EXPECT_NE(summary.find("6 runs at 2 levels"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n4 "), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n5 "), std::string::npos) << summary;
  fs::remove_all(dir);
}

TEST(BalanceCommand, ABadLevelRangeIsRefusedBeforeAnyRun) {
  const fs::path out = fs::temp_directory_path() / ("brimvale-balance-bad-" + std::to_string(::getpid()));
  for (const char* levels : {"0-3", "5-2", "1-1000", "x"}) {
    const std::string cmd = std::string("'") + BRIMVALE_EXE + "' balance --levels " + levels + " --runs 1 --out '" +
                            out.string() + "' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2) << levels;
    EXPECT_FALSE(fs::exists(out / "runs.csv")) << levels;
  }
  fs::remove_all(out);
}

}  // namespace
