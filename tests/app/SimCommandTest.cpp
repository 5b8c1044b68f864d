#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SimRun {
  int status = -1;
  std::string err;
  std::vector<nlohmann::json> trace;
};

class SimCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brimvale-sim-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  SimRun Sim(const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(BRIMVALE_EXE) + " sim --seed 3 --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "script.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
                      " 2> " + (dir / "err.txt").string();
    SimRun run;
    int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(dir / "err.txt");
    std::stringstream e;
    e << err.rdbuf();
    run.err = e.str();
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) run.trace.push_back(nlohmann::json::parse(line));
    return run;
  }

  fs::path dir;
};

// Index of the first trace line at or after `from` that has all of `fields`, or -1.
long Find(const SimRun& run, const nlohmann::json& fields, long from = 0) {
  for (long i = from; i < static_cast<long>(run.trace.size()); ++i) {
    bool all = true;
    for (auto& [k, v] : fields.items()) all = all && run.trace[i].contains(k) && run.trace[i][k] == v;
    if (all) return i;
  }
  return -1;
}

TEST_F(SimCommandTest, AScriptedShopVisitIsTracedInOrderAndEndsWithTheSaveRecord) {
  SimRun run = Sim(
      "# open the shop, fail to buy a skin, leave\n"
      "wait 0.2\n"
      "press shopButton\n"
      "press skinBuyButtons0   # 500 cheese needed, none owned\n"
      "press errorCloseButton\n"
      "press shopBackButton\n"
      "frames 3\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.front()["frame"], 0);  // creation steps are traced before the first frame

  long loaded = Find(run, {{"scene", "loaded"}});
  long menu = Find(run, {{"active", "mainMenuScreen"}, {"value", true}});
  long shop = Find(run, {{"active", "shop"}, {"value", true}}, menu);
  long click = Find(run, {{"sound", "clickSound"}, {"muted", false}}, menu);
  long coins = Find(run, {{"label", "shop_total_Coins"}, {"text", "<sprite name=\"CheeseCurrency\"> 0"}}, shop);
  long error = Find(run, {{"active", "errorScreen"}, {"value", true}}, shop);
  long back = Find(run, {{"active", "mainMenuScreen"}, {"value", true}}, error);
  for (long i : {loaded, menu, shop, click, coins, error, back}) EXPECT_GE(i, 0);

  const auto& last = run.trace.back();
  ASSERT_TRUE(last.contains("save"));
  EXPECT_EQ(last["save"]["totalCheese"], 0);
  EXPECT_EQ(last["save"]["currentLevel"], 1);
  for (const auto& line : run.trace) {
    EXPECT_TRUE(line.contains("frame") && line.contains("t"));
  }
}

TEST_F(SimCommandTest, AMalformedLineIsRejectedBeforeAnythingRuns) {
  SimRun run = Sim("wait 1\nfrobnicate now\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
  EXPECT_FALSE(fs::exists(dir / "data" / "bvl.svd"));
}

TEST_F(SimCommandTest, ACountdownShowsTheTimeScaleAndSounds) {
  // The first run of an installation opens with the game manual, which pauses the countdown.
  SimRun run = Sim("wait 0.1\npress startButton\npress gameManualCloseButton\nwait 2\npress gamePlaySettingsButton\n"
                   "press exitGameButton\n");
  ASSERT_EQ(run.status, 0) << run.err;
  long ready = Find(run, {{"active", "ready"}, {"value", true}});
  long go = Find(run, {{"active", "go"}, {"value", true}}, ready);
  long pause = Find(run, {{"timeScale", 0.0}}, go);
  long gameOver = Find(run, {{"log", "info"}, {"text", "GAME OVER PING"}}, pause);
  EXPECT_GE(ready, 0);
  EXPECT_GE(go, 0);
  EXPECT_GE(pause, 0);
  EXPECT_GE(gameOver, 0);
  EXPECT_GE(Find(run, {{"active", "gameOverScreen"}, {"value", true}}, gameOver), 0);
}

}  // namespace
