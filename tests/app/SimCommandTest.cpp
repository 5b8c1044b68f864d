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

  SimRun Sim(const std::string& script, const std::string& tracePath = "", const std::string& options = "") {
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(BRIMVALE_EXE) + " sim --seed 3 " + options + " --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "script.txt").string() + " --trace " +
                      (tracePath.empty() ? (dir / "trace.jsonl").string() : tracePath) + " 2> " +
                      (dir / "err.txt").string();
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

// A level the autopilot wins, traced into a full disk: the run ends at once with the reason,
// before the game saves the next level or sends its event.
TEST_F(SimCommandTest, ATraceThatCannotBeWrittenEndsTheRunBeforeAnythingMoreIsSaved) {
  SimRun run = Sim(
      "save {\"eventData\":null,\"isEventOnce\":null,\"rvWatched\":0,\"firstGameLaunch\":false,"
      "\"userSoundMutePrefrence\":false,\"currentLevel\":1,\"totalCheese\":0,\"purchasedSkins\":1,"
      "\"currentSkinIndex\":0,\"lastAvailableSelectedSkin\":0,\"skinPrices\":[0,1000,2000,3000,4000],\"keys\":0,"
      "\"perLevelPlatformMultiplier\":3}\n"
      "wait 0.2\npress startButton\nautopilot on\nwait-for gameOverScreen 60\n",
      "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write the trace to /dev/full: No space left on device; the run stopped there"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir / "data" / "attribution-events.jsonl"));
  const std::string dump = (dir / "dump.json").string();
  ASSERT_EQ(std::system((std::string(BRIMVALE_EXE) + " save dump --data-dir " + (dir / "data").string() + " > " +
                         dump + " 2>/dev/null")
                            .c_str()),
            0);
  std::ifstream saved(dump);
  EXPECT_EQ(nlohmann::json::parse(saved)["currentLevel"], 1);
}

// A password in the remote host's URL is written nowhere: not in the requests' lines, not in the
// log's.
TEST_F(SimCommandTest, CredentialsInTheRemoteHostAreNeverWrittenDown) {
  SimRun run = Sim("wait 0.3\n", "", "--remote-host http://player:hunter2@127.0.0.1:1");
  ASSERT_EQ(run.status, 0) << run.err;
  const long get = Find(run, {{"http", "GET"}, {"url", "http://***@127.0.0.1:1/Brimvale/Brimvale.json"}});
  EXPECT_GE(get, 0);
  EXPECT_GE(Find(run, {{"http", "done"}, {"url", "http://***@127.0.0.1:1/Brimvale/Brimvale.json"}}, get), 0);
  for (const auto& line : run.trace) EXPECT_EQ(line.dump().find("hunter2"), std::string::npos) << line;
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

// A fresh install with the documents shipped with the game: the main document is fetched and
// saved, the game released, consent answered, the ad SDK started, the banner shown; the first
// level won sends the first threshold's event, recorded in the data directory.
TEST_F(SimCommandTest, AFreshInstallStartsFromTheShippedDocumentsAndAWonLevelSendsItsEvent) {
  SimRun run = Sim("wait 0.5\npress startButton\nautopilot on\nwait 70\n");
  ASSERT_EQ(run.status, 0) << run.err;
  long get = Find(run, {{"http", "GET"}});
  ASSERT_GE(get, 0);
  EXPECT_TRUE(run.trace[get]["url"].get<std::string>().ends_with("/share/brimvale/remote/Brimvale/Brimvale.json"));
  long saved = Find(run, {{"log", "info"}, {"text", "NetworkCheck : JSON DATA IS SUCCEFULLY IN OUR SAVE DATA"}}, get);
  long released = Find(run, {{"active", "GameManager"}, {"value", true}}, saved);
  long consent = Find(run, {{"consent", "acceptAll"}}, get);
  long sdk = Find(run, {{"ad", "initialized"}}, consent);
  long banner = Find(run, {{"ad", "show"}, {"kind", "banner"}}, sdk);
  long won = Find(run, {{"log", "info"}, {"text", "AttributionEventDetector : Sent event 2"}}, released);
  long sent = Find(run, {{"attribution", "send"}, {"name", "KQ_Player_Reached_2_Level"}, {"value", "0"}}, released);
  for (long i : {saved, released, consent, sdk, banner, won, sent}) EXPECT_GE(i, 0);
  EXPECT_EQ(run.trace.back()["save"]["isEventOnce"], (nlohmann::json{true, false, false, false, false, false}));

  std::ifstream events(dir / "data" / "attribution-events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(events, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "KQ_Player_Reached_2_Level");
  EXPECT_EQ(lines[0]["value"], "0");
}

// Offline the game stays held and fetches nothing of the remote data; a script's `offline` line
// is the same start as --offline; `network off` after the start sends it back to the start.
TEST_F(SimCommandTest, OfflineTheGameIsHeldAndLosingTheNetworkReloadsTheScene) {
  SimRun offline = Sim("wait 2\n", "", "--offline");
  ASSERT_EQ(offline.status, 0) << offline.err;
  EXPECT_LT(Find(offline, {{"active", "GameManager"}, {"value", true}}), 0);
  for (const auto& line : offline.trace) {
    if (line.contains("http")) {
      EXPECT_FALSE(line["url"].get<std::string>().ends_with("Brimvale.json")) << line;
    }
  }

  fs::remove_all(dir / "data");
  SimRun scripted = Sim("offline\nwait 2\n");
  ASSERT_EQ(scripted.status, 0) << scripted.err;
  ASSERT_EQ(scripted.trace.size(), offline.trace.size());
  for (size_t i = 0; i < offline.trace.size(); ++i) {
    offline.trace[i].erase("t");
    scripted.trace[i].erase("t");
    EXPECT_EQ(scripted.trace[i], offline.trace[i]) << "line " << i + 1;
  }

  fs::remove_all(dir / "data");
  SimRun lost = Sim("wait 0.5\nnetwork off\nwait 1.5\n");
  ASSERT_EQ(lost.status, 0) << lost.err;
  long released = Find(lost, {{"active", "GameManager"}, {"value", true}});
  long reload = Find(lost, {{"scene", "loaded"}}, released);
  EXPECT_GE(released, 0);
  EXPECT_GE(reload, 0);
  EXPECT_LT(Find(lost, {{"active", "GameManager"}, {"value", true}}, reload), 0) << "held again after the reload";
}

TEST_F(SimCommandTest, ARemoteHostThatIsNotAUrlOfOursIsRefusedBeforeAnythingRuns) {
  for (const char* host : {"ftp://example.org", "example.org", "http://"}) {
    SimRun run = Sim("wait 1\n", "", std::string("--remote-host ") + host);
    EXPECT_EQ(run.status, 2) << host;
    EXPECT_NE(run.err.find("--remote-host"), std::string::npos) << run.err;
    EXPECT_TRUE(run.trace.empty()) << host;
  }
}

// A first start: consent is asked, its answer starts the ad SDK and the banner; the third game
// over shows an interstitial, which the player closes, and the game goes on to a new run.
TEST_F(SimCommandTest, ConsentStartsAdsAndTheThirdGameOverShowsAnInterstitialThatClosesBackToTheGame) {
  const std::string firstRun =  // a first run opens with the game manual
      "press startButton\n"
      "press gameManualCloseButton\n"
      "wait 2.2\n"
      "press gamePlaySettingsButton\n"
      "press exitGameButton\n";
  std::string runOnce =
      "press startButton\n"
      "wait 2.2\n"
      "press gamePlaySettingsButton\n"
      "press exitGameButton\n";
  SimRun run = Sim("wait 0.5\n"
                   "consent accept\n"
                   "wait 1.5\n" +
                       firstRun + "wait 2.6\npress backToMainMenuButton\nwait 1\n" + runOnce +
                       "wait 2.6\npress backToMainMenuButton\nwait 1\n" + runOnce +
                       "wait 5\n"
                       "ads close\n"
                       "wait 2.6\n"
                       "press backToMainMenuButton\n"
                       "wait 1\n"
                       "press startButton\n"
                       "wait 1\n",
                   "", "--consent ask");
  ASSERT_EQ(run.status, 0) << run.err;
  long shown = Find(run, {{"consent", "shown"}});
  long accepted = Find(run, {{"consent", "acceptAll"}}, shown);
  long stored = Find(run, {{"prefs", "IABTCF_TCString"}}, accepted);
  long init = Find(run, {{"ad", "init"}}, accepted);
  long banner = Find(run, {{"ad", "loaded"}, {"kind", "banner"}}, init);
  EXPECT_EQ(Find(run, {{"ad", "init"}}), init);  // nothing asked of the ad SDK before consent
  for (long i : {shown, accepted, stored, init, banner}) EXPECT_GE(i, 0);

  long over1 = Find(run, {{"text", "GAME OVER PING"}}, banner);
  long over2 = Find(run, {{"text", "GAME OVER PING"}}, over1 + 1);
  long over3 = Find(run, {{"text", "GAME OVER PING"}}, over2 + 1);
  ASSERT_GE(over3, 0);
  EXPECT_EQ(Find(run, {{"ad", "show"}, {"kind", "interstitial"}}), Find(run, {{"ad", "show"}, {"kind", "interstitial"}}, over3));
  long displayed = Find(run, {{"ad", "displayed"}, {"kind", "interstitial"}}, over3);
  long hidden = Find(run, {{"ad", "hidden"}, {"kind", "interstitial"}}, displayed);
  long reload = Find(run, {{"ad", "load"}, {"kind", "interstitial"}}, hidden);
  long nextRun = Find(run, {{"active", "ready"}, {"value", true}}, hidden);
  for (long i : {displayed, hidden, reload, nextRun}) EXPECT_GE(i, 0);
}

// The chef is steered off the course; the revive offer's ad is watched to its end and the run
// goes on, with the granted reward counted in the save record.
TEST_F(SimCommandTest, AWatchedAdRevivesTheChef) {
  // A first run opens with the game manual; closing it takes the two frames the wait gives back.
  std::string script = "wait 1.5\npress startButton\npress gameManualCloseButton\nwait 2.1667\ntouch down 540 1500\n";
  for (int i = 1; i <= 40; ++i) script += "frames 3\ntouch move " + std::to_string(540 + (i % 2) * 400) + " 1500\n";
  script += "touch up\nwait 8\npress fallingReviveButton\nwait 1\nads watch\nwait 1\n";
  SimRun run = Sim(script);
  ASSERT_EQ(run.status, 0) << run.err;
  long offer = Find(run, {{"active", "fallingReviveScreen"}, {"value", true}});
  long shown = Find(run, {{"ad", "displayed"}, {"kind", "rewarded"}, {"unit", "test-rewarded-revive"}}, offer);
  long reward = Find(run, {{"ad", "reward"}, {"kind", "rewarded"}}, shown);
  long revived = Find(run, {{"sound", "revivedSound"}}, reward);
  long closed = Find(run, {{"active", "fallingReviveScreen"}, {"value", false}}, reward);
  long playing = Find(run, {{"timeScale", 1.0}}, reward);
  for (long i : {offer, shown, reward, revived, closed, playing}) EXPECT_GE(i, 0);
  EXPECT_EQ(run.trace.back()["save"]["rvWatched"], 1);
}

// A failed press names its line on standard error as well as in the trace; a press while the
// autopilot holds the finger is a touch of its own and opens the pause screen.
TEST_F(SimCommandTest, PressesReportFailuresOnStandardErrorAndWorkUnderTheAutopilot) {
  SimRun missing = Sim("wait 0.1\npress noSuchButton\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("script line 2: no active element named \"noSuchButton\""), std::string::npos)
      << missing.err;
  EXPECT_GE(Find(missing, {{"log", "error"}}), 0);

  SimRun piloted = Sim("press startButton\nwait 2.2\nautopilot on\nwait 0.5\npress gamePlaySettingsButton\n");
  ASSERT_EQ(piloted.status, 0) << piloted.err;
  EXPECT_GE(Find(piloted, {{"active", "gamePlaySettingsScreen"}, {"value", true}}), 0);
}

// Index of the first trace line that logs an error containing `part`, or -1.
long FindError(const SimRun& run, const std::string& part) {
  for (long i = 0; i < static_cast<long>(run.trace.size()); ++i) {
    const auto& line = run.trace[i];
    if (line.value("log", "") == "error" && line.value("text", "").find(part) != std::string::npos) return i;
  }
  return -1;
}

// A setting out of form, or a settings file that cannot be read, is in the trace from the start,
// above the line that says advertising is off because of it.
TEST_F(SimCommandTest, ASettingOutOfFormIsReportedInTheTraceAtTheStart) {
  struct Case {
    const char* content;  // nullptr: a folder; "/dev/zero": a link to it
    const char* reported;
    bool advertising;
  };
  const Case cases[] = {
      {R"({"adSdkKey": "short"})", "\"adSdkKey\" in ", false},
      {R"({"attributionApiKey": "abcdefghijklmnopqrstuvwxyz012345"})", "\"attributionApiKey\" in ", true},
      {R"({"cmpId": 99999})", "\"cmpId\" in ", false},
      {"not json", "cannot be used: ", false},
      {nullptr, "it is a directory, not a regular file", false},
      {"/dev/zero", "it is a symbolic link to a character device, not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const fs::path settings = dir / "data" / "settings.json";
    if (!c.content) fs::create_directory(settings);
    else if (std::string(c.content) == "/dev/zero") fs::create_symlink("/dev/zero", settings);
    else std::ofstream(settings) << c.content;
    SimRun run = Sim("wait 0.5\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const long reported = FindError(run, c.reported);
    ASSERT_GE(reported, 0);
    EXPECT_EQ(run.trace[reported]["frame"], 0) << "reported at the start";
    EXPECT_EQ(run.trace[reported]["text"].get<std::string>().rfind("settings: ", 0), 0u);
    const long off = FindError(run, "advertising is off because a setting is out of form");
    if (c.advertising) {
      EXPECT_LT(off, 0);
    } else {
      EXPECT_GT(off, reported);
    }
  }
}

// `--script /dev/zero` (or any script that is not a file) is refused at once, by name and kind.
TEST_F(SimCommandTest, AScriptThatIsNotAFileIsRefusedAtOnce) {
  const std::string cmd = std::string(BRIMVALE_EXE) + " sim --data-dir " + (dir / "data").string() +
                          " --script /dev/zero --trace " + (dir / "trace.jsonl").string() + " 2> " +
                          (dir / "err.txt").string();
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  std::ifstream err(dir / "err.txt");
  std::stringstream text;
  text << err.rdbuf();
  EXPECT_NE(text.str().find("cannot read /dev/zero: it is a character device, not a regular file"), std::string::npos)
      << text.str();
}

}  // namespace
