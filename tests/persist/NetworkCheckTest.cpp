#include "persist/NetworkCheck.h"

#include "level/LevelSpawner.h"
#include "persist/NewJSONReader.h"
#include "persist/RemoteDocument.h"
#include "platform/config/Settings.h"
#include "platform/log/TraceEvents.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/window/Activity.h"
#include "progress/PowerupManager.h"
#include "support/GameSceneFixture.h"
#include "support/LoopbackServer.h"

#include <algorithm>
#include <utility>
#include <filesystem>
#include <fstream>

namespace bv {
namespace {

constexpr const char* kMainDocument =
    R"({"Events":[{"name":0,"Values":[2.0,5.5,10.9]},{"name":1,"Values":[4.7,9]},{"name":2,"Values":[1]}]})";

// The game scene with the start-up check on, the documents served from a folder of the test's
// own, and the device's network in the test's hands.
class NetworkCheckTest : public testing::GameSceneFixture {
 protected:
  bool NetworkCheckOn() const override { return true; }
  void TuneNetworkCheck(NetworkCheck& check) override {
    if (checkInterval) check.checkInterval = *checkInterval;
  }
  void BeforeLoad() override {
    host = storage::PersistentDataPath() + "/remote";
    std::filesystem::create_directories(host + "/Brimvale");
    std::filesystem::copy_file(Shipped("BrimvaleADS.json"), host + "/Brimvale/BrimvaleADS.json");
    std::filesystem::copy_file(Shipped("BrimvaleUnsecureEvent.json"), host + "/Brimvale/BrimvaleUnsecureEvent.json");
    Serve(kMainDocument);
    SetRemoteHost("file://" + host);
    net::SetReachableOverride(online);
    sink = trace::AddSink([this](const nlohmann::ordered_json& e) {
      if (e.value("http", "") == "GET") requested.push_back(e["url"].get<std::string>());
    });
    // From before the scene is built: the app-services check may answer on its worker thread
    // before the first frame. The log calls its sinks one at a time.
    errorSink = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) errors.emplace_back(text);
    });
    PrepareSave();
  }
  void TearDown() override {
    trace::RemoveSink(sink);
    log::RemoveSink(errorSink);
    GameSceneFixture::TearDown();
    Activity::Current().WaitForUiThread();
    sdk::AppServices::WaitForChecks();
    net::SetReachableOverride(std::nullopt);
  }
  void OnSceneLoaded() override { reloads.push_back(world ? world->time().unscaledTime : 0); }

  virtual void PrepareSave() {}
  static std::string Shipped(const std::string& name) {
    std::string host = RemoteHost();
    return host.substr(std::string("file://").size()) + "/Brimvale/" + name;
  }
  void Serve(const std::string& body) { std::ofstream(host + "/Brimvale/Brimvale.json") << body; }
  bool Released() { return Find("GameManager")->activeSelf(); }
  int Requests(const std::string& document) const {
    return static_cast<int>(std::count_if(requested.begin(), requested.end(), [&](const std::string& url) {
      return url.ends_with("/Brimvale/" + document);
    }));
  }
  int InfoCount(const std::string& line) const { return static_cast<int>(std::count(infoLines.begin(), infoLines.end(), line)); }
  // Runs frames until the game is released; the unscaled time it happened, or -1.
  double RunUntilReleased(double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60) && !Released(); ++i) driver->Advance(1);
    return Released() ? world->time().unscaledTime : -1;
  }

  std::string host;
  bool online = true;
  std::optional<float> checkInterval;
  std::vector<std::string> requested;
  std::vector<double> reloads;
  int sink = 0;
  int errorSink = -1;
  std::vector<std::string> errors;  // error lines logged since before the scene was built
};

TEST_F(NetworkCheckTest, AFirstLaunchSavesTheMainDocumentAndIsReleasedOnTheNextFrame) {
  // SetUp ran one frame: the document arrived and was saved in it; release comes on the next.
  SaveData saved = SaveSystem::Load();
  ASSERT_TRUE(saved.eventData);
  EXPECT_EQ(*saved.eventData, (std::vector<std::int32_t>{2, 5, 10}));
  EXPECT_EQ(saved.isEventOnce, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(saved.perLevelPlatformMultiplier, 4);
  EXPECT_FALSE(Released());
  driver->Advance(1);
  EXPECT_TRUE(Released());
  EXPECT_FALSE(SaveSystem::Load().firstGameLaunch);
  EXPECT_TRUE(NetworkCheck::showGameManualOnStartup);
  EXPECT_EQ(InfoCount("NetworkCheck : JSON DATA IS SUCCEFULLY IN OUR SAVE DATA"), 1);
  EXPECT_EQ(InfoCount("Success: " + std::string(kMainDocument)), 2);
  EXPECT_EQ(Requests("Brimvale.json"), 1);
  EXPECT_EQ(Requests("BrimvaleADS.json"), 1);
  EXPECT_TRUE(Get<NewJSONReader>("NewJSONReader").isJsonConnected);
  EXPECT_EQ(sdk::AttributionSdk::GetInstance(Settings::Current().attributionApiKey).storeType(),
            sdk::AttributionSdk::StoreType::AndroidStore);
  EXPECT_GE(sdk::AppServices::checksStarted(), 1);
}

class LaterLaunch : public NetworkCheckTest {
 protected:
  void PrepareSave() override {
    SaveData d = SaveSystem::Load();
    d.eventData = std::vector<std::int32_t>{1, 2};
    d.isEventOnce = std::vector<bool>{true, false};
    d.firstGameLaunch = false;
    SaveSystem::Save(d);
    sdk::AppServices::SetDependencyStatus("missing");
  }
};

TEST_F(LaterLaunch, IsReleasedAtCreationWithoutTheMainDocumentWhileTheRestStillStarts) {
  EXPECT_TRUE(Released());
  EXPECT_EQ(Requests("Brimvale.json"), 0);
  EXPECT_EQ(Requests("BrimvaleADS.json"), 1);
  EXPECT_FALSE(NetworkCheck::showGameManualOnStartup);
  EXPECT_GT(sdk::AttributionSdk::GetInstance(Settings::Current().attributionApiKey).connects(), 0);

  // The app-services check answers on its worker thread; a status other than available is an
  // error line, and a second check follows.
  sdk::AppServices::WaitForChecks();
  sdk::AppServices::WaitForChecks();
  log::RemoveSink(std::exchange(errorSink, -1));
  EXPECT_NE(std::find(errors.begin(), errors.end(), "NetworkCheck : Could not resolve all app services dependencies: missing"),
            errors.end());

  // The document applied to a record that has event data changes only the multiplier.
  NewJSONReader& reader = Get<NewJSONReader>("NewJSONReader");
  reader.MainResponseReceived(true, kMainDocument, "");
  SaveData saved = SaveSystem::Load();
  EXPECT_EQ(saved.eventData, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(saved.isEventOnce, (std::vector<bool>{true, false}));
  EXPECT_EQ(saved.perLevelPlatformMultiplier, 4);
}

class OfflineStart : public NetworkCheckTest {
 protected:
  OfflineStart() { online = false; }
};

TEST_F(OfflineStart, RetriesEverySecondAndStartsAtTheFirstRetryAfterTheNetworkIsBack) {
  EXPECT_EQ(RunUntilReleased(3.5), -1);
  EXPECT_EQ(Requests("Brimvale.json") + Requests("BrimvaleADS.json"), 0) << "no remote data is fetched while offline";
  net::SetReachableOverride(true);
  const double released = RunUntilReleased(2);
  // Each retry comes a frame after its second (the timer counts frames down to 0 or less), and
  // the release two frames after the one that found the network.
  EXPECT_NEAR(released, 4.0, 0.12) << "the retries at 1, 2 and 3 s failed; the one at about 4 s found the network";
  EXPECT_EQ(Requests("Brimvale.json"), 1);
}

class NetworkLoss : public NetworkCheckTest {
 protected:
  NetworkLoss() { checkInterval = 5; }
};

TEST_F(NetworkLoss, IsNoticedAtTheNextCheckAndReloadsTheSceneAFrameLaterWithThePowerupStateCleared) {
  ASSERT_GE(RunUntilReleased(1), 0);
  Seconds(1);
  PowerupManager::shieldActive = true;
  PowerupManager::levelHeight = 40;
  net::SetReachableOverride(false);
  reloads.clear();
  while (reloads.empty() && world->time().unscaledTime < 8) driver->Advance(1);
  ASSERT_EQ(reloads.size(), 1u);
  EXPECT_NEAR(reloads[0], 5.0 + 1.0 / 60, 0.02) << "the 5-second check, then one frame";
  EXPECT_FALSE(PowerupManager::shieldActive);
  EXPECT_EQ(PowerupManager::levelHeight, 0);
  EXPECT_FALSE(Released()) << "back to the start, held while offline";
}

// Rows of thresholds and a multiplier, as the main document holds them.
std::string MainDocument(const std::string& thresholds, const std::string& multiplier, const std::string& more = "") {
  return R"({"Events":[{"Values":[)" + thresholds + R"(]},{"Values":[)" + multiplier + "]}" + more + "]}";
}

std::string Repeated(const std::string& item, int times) {
  std::string out = item;
  for (int i = 1; i < times; ++i) out += "," + item;
  return out;
}

// Nothing of a refused document is kept: the thresholds are still to come, the multiplier is the
// record's own.
TEST_F(NetworkCheckTest, AMainDocumentThatCannotBeAppliedHoldsTheGameWithALineEveryFrame) {
  const std::string bodies[] = {
      "",
      "{not json",
      R"({"Events":[{"Values":[2,5]}]})",
      R"({"Events":[{"Values":[2,5]},{"Values":[]}]})",
      R"({"Events":[{"Values":[2,5e12]},{"Values":[3]}]})",
      R"({"Events":[{"Values":[2,"5"]},{"Values":[3]}]})",
      // A multiplier outside 0 to 100: every course of every later launch would be built from it.
      MainDocument("2,5", "-2000000000"),
      MainDocument("2,5", "-1"),
      MainDocument("2,5", "101"),
      // More than a document may hold: every threshold due at a level-up is sent in that frame.
      MainDocument(Repeated("2", 50'000), "3"),
      MainDocument(Repeated("2", 33), "3"),
      MainDocument("2,5", "3", "," + Repeated(R"({"Values":[1]})", 15)),  // 17 rows
      MainDocument("2,5", "3") + '\0' + "garbage",
      MainDocument("2,5", "3").insert(1, R"("Events":[],)"),
      MainDocument("2,5", "3").insert(1, R"("deep":)" + std::string(100'000, '[') + std::string(100'000, ']') + ","),
  };
  ASSERT_GE(RunUntilReleased(1), 0);
  for (const std::string& body : bodies) {
    SaveSystem::Save(SaveData{});
    Serve(body);
    world->LoadScene();
    driver->Advance(1);
    infoLines.clear();
    Seconds(0.5);
    const std::string shown = body.substr(0, 80);
    EXPECT_FALSE(Released()) << shown;
    EXPECT_EQ(SaveSystem::Load().eventData, std::nullopt) << shown;
    EXPECT_EQ(SaveSystem::Load().perLevelPlatformMultiplier, 3) << shown;
    EXPECT_GE(InfoCount("NetworkCheck : eventData = null"), 29) << shown;
  }
}

// A document that would have saved a multiplier of -2,000,000,000 is refused, so the launches
// after it build the usual course, and the fixed document is taken when the server has it.
TEST_F(NetworkCheckTest, AfterANegativeMultiplierIsRefusedTheNextLaunchIsNormal) {
  ASSERT_GE(RunUntilReleased(1), 0);
  SaveSystem::Save(SaveData{});
  Serve(MainDocument("2,5,10", "-2000000000"));
  world->LoadScene();
  driver->Advance(1);
  Seconds(0.5);
  EXPECT_FALSE(Released());
  EXPECT_EQ(SaveSystem::Load().perLevelPlatformMultiplier, 3);

  Serve(MainDocument("2,5,10", "4"));
  world->LoadScene();
  driver->Advance(1);
  EXPECT_EQ(Get<LevelSpawner>("LevelSpawner").ReturnPlatformSpawnAmount(), 1 * 3 + 20);
  EXPECT_GE(RunUntilReleased(1), 0);
  EXPECT_EQ(SaveSystem::Load().eventData, (std::vector<std::int32_t>{2, 5, 10}));
  EXPECT_EQ(SaveSystem::Load().perLevelPlatformMultiplier, 4);
  world->LoadScene();
  driver->Advance(1);
  EXPECT_EQ(Get<LevelSpawner>("LevelSpawner").ReturnPlatformSpawnAmount(), 1 * 4 + 20);
}

TEST_F(NetworkCheckTest, AHostThatAnswersWithAnErrorHoldsTheGame) {
  testing::LoopbackServer server;
  server.server.Get(R"(/Brimvale/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  ASSERT_GE(RunUntilReleased(1), 0);
  SaveSystem::Save(SaveData{});
  SetRemoteHost(server.url());
  world->LoadScene();
  driver->Advance(1);
  for (int i = 0; i < 300 && net::InFlight() > 0; ++i) {
    driver->Advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Seconds(0.2);
  EXPECT_FALSE(Released());
  EXPECT_EQ(InfoCount("Failed: HTTP 500"), 3) << "the main, ads and capture documents";
}

TEST_F(NetworkCheckTest, AReloadWhileARequestIsInFlightCancelsItAndNothingHearsOfIt) {
  testing::LoopbackServer server;
  server.server.Get(R"(/Brimvale/.*)", [&](const httplib::Request&, httplib::Response& res) {
    server.Stall(30);
    res.set_content("{}", "application/json");
  });
  ASSERT_GE(RunUntilReleased(1), 0);
  SaveSystem::Save(SaveData{});
  SetRemoteHost(server.url());
  world->LoadScene();
  driver->Advance(2);
  EXPECT_EQ(net::InFlight(), 3);
  net::SetReachableOverride(false);
  world->LoadScene();
  driver->Advance(2);
  EXPECT_EQ(net::InFlight(), 1) << "the freed reader and guard took their three requests with them; the new guard asks again";
  infoLines.clear();
  Seconds(0.5);
  for (const std::string& line : infoLines) EXPECT_EQ(line.rfind("Failed: ", 0), std::string::npos) << line;
}

class SwitchedOff : public NetworkCheckTest {
 protected:
  bool NetworkCheckOn() const override { return false; }
};

TEST_F(SwitchedOff, ReleasesAtCreationAndNeverFetchesOrChecks) {
  EXPECT_TRUE(Released());
  net::SetReachableOverride(false);
  Seconds(3);
  EXPECT_TRUE(Released());
  EXPECT_EQ(Requests("Brimvale.json") + Requests("BrimvaleADS.json"), 0);
  EXPECT_EQ(reloads.size(), 1u) << "only the first load";
}

}  // namespace
}  // namespace bv
