// Level 1 played from the main menu by the autopilot through `brimvale sim`, over many seeds:
// the course must be winnable by a finger that only sees the screen, and a win must flow through
// the level-complete and game-over screens into the save file.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSeeds = 50;
constexpr int kWinsNeeded = 45;

std::vector<json> ReadTrace(const fs::path& file) {
  std::vector<json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// What one run's trace says about the win, in the order the player sees it.
struct RunSummary {
  bool won = false;              // the winning platform's sound played
  std::vector<std::string> levelShown;  // the level-complete screen's level label, in order
  bool levelCompleteShown = false;
  bool gameOverAfterWin = false;
  int cheeseCaught = 0;
  int savedLevel = 0;
  int savedCheese = -1;
};

RunSummary Summarise(const std::vector<json>& trace) {
  RunSummary s;
  for (const json& line : trace) {
    if (line.value("sound", "") == "levelWonSound") s.won = true;
    if (line.value("sound", "") == "cheeseCatchSound") ++s.cheeseCaught;
    if (line.value("active", "") == "gameWonScreen" && line.value("value", false)) s.levelCompleteShown = true;
    if (line.value("label", "") == "LevelCompleteLevelAmount") s.levelShown.push_back(line["text"]);
    if (line.value("active", "") == "gameOverScreen" && line.value("value", false) && s.levelCompleteShown)
      s.gameOverAfterWin = true;
    if (line.contains("save")) {
      s.savedLevel = line["save"]["currentLevel"];
      s.savedCheese = line["save"]["totalCheese"];
    }
  }
  return s;
}

TEST(AutopilotRunTest, LevelOneIsWonFromTheMenuInNearlyEverySeedAndTheWinIsSaved) {
  const fs::path dir = fs::temp_directory_path() / ("brimvale-autopilot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "wait 0.5\n"
                                       "press startButton\n"
                                       "autopilot on\n"
                                       "wait 70\n";

  // The runs are independent processes; start them all and wait for the lot.
  std::string cmd = "cd " + dir.string() + " && (";
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const std::string s = std::to_string(seed);
    cmd += std::string(BRIMVALE_EXE) + " sim --seed " + s + " --data-dir data" + s +
           " --script script.txt --trace trace" + s + ".jsonl 2> err" + s + ".txt & ";
  }
  cmd += "wait)";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  int wins = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const RunSummary run = Summarise(ReadTrace(dir / ("trace" + std::to_string(seed) + ".jsonl")));
    // Every run, won or lost, ends with its cheese credited to the balance.
    EXPECT_EQ(run.savedCheese, run.cheeseCaught);
    if (!run.won) {
      EXPECT_EQ(run.savedLevel, 1);
      continue;
    }
    ++wins;
    EXPECT_TRUE(run.levelCompleteShown);
    EXPECT_EQ(run.levelShown, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(run.gameOverAfterWin);
    EXPECT_EQ(run.savedLevel, 2);
  }
  EXPECT_GE(wins, kWinsNeeded) << "of " << kSeeds << " seeds";
  fs::remove_all(dir);
}

// The autopilot's share of wins at levels 20 and 40 over fixed seeds, through the balance tool.
// It won 18 and 15 of 20 when this was written; the floors are lenient so that only a real loss
// of skill fails.
TEST(AutopilotRunTest, LevelsTwentyAndFortyAreWonOftenEnough) {
  const fs::path dir = fs::temp_directory_path() / ("brimvale-autopilot-rates-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Case {
    int level, winsNeeded;
  };
  for (const Case c : {Case{20, 14}, Case{40, 10}}) {
    const fs::path out = dir / std::to_string(c.level);
    const std::string cmd = std::string(BRIMVALE_EXE) + " balance --levels " + std::to_string(c.level) +
                            " --runs 20 --jobs 4 --out " + out.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "level " << c.level;
    std::ifstream csv(out / "runs.csv");
    int wins = 0, runs = 0;
    std::string line;
    std::getline(csv, line);  // the header
    for (; std::getline(csv, line); ++runs) wins += line.find(",won,") != std::string::npos;
    EXPECT_EQ(runs, 20) << "level " << c.level;
    EXPECT_GE(wins, c.winsNeeded) << "level " << c.level << ": won " << wins << " of " << runs;
  }
  fs::remove_all(dir);
}

}  // namespace
