/*
 * Loads the whole game scene and checks, through the SDK trace events and log lines collected by
 * the base fixture, when a consent outcome lets the ad SDK start. The first fixture leaves the
 * dialog open, so a test supplies the answer or error itself through cmp() and then lets scene
 * time pass before looking at the results. The second writes an unusable settings file before the
 * scene loads, and expects neither SDK to start.
 */
#include "ads/AdsScene.h"

#include "ads/AdSdkInitializer.h"
#include "ads/CMPManager.h"
#include "platform/consent/TcString.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/TextLabel.h"

#include <fstream>
#include <sstream>

namespace bv {
namespace {

using testing::AdsScene;

// A first start: the consent dialog waits for the player.
class CMPManagerAsking : public AdsScene {
 protected:
  // BeforeLoad hands this mode to the consent SDK, so it must be set by construction; a test body
  // would be too late.
  CMPManagerAsking() { consentMode = SandboxCmp::Mode::Ask; }
  // Reads the file rather than asking Preferences, which could answer from memory before anything
  // was written. A missing file gives an empty string.
  std::string PrefsOnDisk() const {
    std::ifstream in(storage::PersistentDataPath() + "/prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(CMPManagerAsking, NoAdIsRequestedBeforeTheConsentAnswerAndTheTcStringIsOnDiskBeforeItsLogLine) {
  Seconds(3);
  EXPECT_TRUE(cmp().dialogShown());
  EXPECT_EQ(Traced("consent", "start"), 1);
  // Ad SDK events carry an "ad" key whatever their kind, so this rules out loads and set-up calls
  // as well as shows.
  for (const auto& e : events) EXPECT_FALSE(e.contains("ad")) << e.dump();

  // What the file holds when the log line is written.
  std::string onDiskAtLogLine;
  // The file has to be read from inside the sink: a read after the wait would also pass if the
  // save came after the log line. The lambda holds a local by reference, so the sink is removed
  // before the test ends.
  int sink = log::AddSink([&](log::Level, std::string_view text) {
    if (text.rfind("TCSTRING : ", 0) == 0) onDiskAtLogLine = PrefsOnDisk();
  });
  ASSERT_TRUE(cmp().Answer(true));
  Seconds(1.5);
  log::RemoveSink(sink);

  EXPECT_TRUE(Logged("CMP Loaded!"));
  EXPECT_EQ(Traced("ad", "init"), 1);
  EXPECT_EQ(Traced("ad", "create", "banner"), 1);
  auto tc = storage::Preferences::GetString("IABTCF_TCString");
  ASSERT_TRUE(tc);
  EXPECT_TRUE(Logged("TCSTRING : " + *tc));
  EXPECT_NE(onDiskAtLogLine.find(*tc), std::string::npos) << onDiskAtLogLine;
  auto core = tcf::Decode(*tc, nullptr);
  ASSERT_TRUE(core);
  EXPECT_TRUE(core->PurposeConsent(1) && core->PurposeConsent(10));
}

TEST_F(CMPManagerAsking, RejectingAllStoresATcStringWithNoPurposeAndStillStartsAds) {
  Seconds(0.2);
  ASSERT_TRUE(cmp().Answer(false));
  StartAds();
  auto core = tcf::Decode(storage::Preferences::GetString("IABTCF_TCString").value_or(""), nullptr);
  ASSERT_TRUE(core);
  for (int p = 1; p <= 10; ++p) EXPECT_FALSE(core->PurposeConsent(p));
  EXPECT_EQ(Traced("ad", "initialized"), 1);
}

TEST_F(CMPManagerAsking, AConsentErrorStartsTheAdSdkAndItIsInitialisedOnlyOnce) {
  Seconds(0.2);
  cmp().ReportError("timeout");
  Seconds(0.1);
  EXPECT_TRUE(LoggedError("CMP Error: timeout"));
  EXPECT_EQ(Traced("ad", "init"), 1);
  // The SDK is already running when this second error and the answer arrive. The counts below
  // cover the whole test, so 1 means neither started it again.
  cmp().ReportError("timeout");
  cmp().Answer(true);
  StartAds();
  EXPECT_EQ(Traced("ad", "setKey"), 1);
  EXPECT_EQ(Traced("ad", "init"), 1);
  EXPECT_GE(Traced("ad", "loaded", "banner"), 1);
}

TEST_F(CMPManagerAsking, AnEmptyTcStringLeavesTheStoredOneAndLogsNothingAfterTheBlank) {
  storage::Preferences::SetString("IABTCF_TCString", "CQearlier");
  Get<CMPManager>("CMPManager").SaveTCString();
  EXPECT_EQ(storage::Preferences::GetString("IABTCF_TCString"), "CQearlier");
  // Logged compares whole lines, so this matches only if nothing follows the blank.
  EXPECT_TRUE(Logged("TCSTRING : "));
}

TEST_F(CMPManagerAsking, ADisabledManagerHearsNothingEvenWhenEnabledAgain) {
  Seconds(0.2);
  CMPManager& manager = Get<CMPManager>("CMPManager");
  manager.SetEnabled(false);
  manager.SetEnabled(true);
  cmp().ReportError("timeout");
  cmp().Answer(true);
  // In the test of the consent error, 0.1 s was enough for the SDK to start, so a full second
  // without it shows that neither call got through.
  Seconds(1);
  EXPECT_FALSE(LoggedError("CMP Error: timeout"));
  EXPECT_FALSE(Logged("CMP Loaded!"));
  EXPECT_EQ(Traced("ad", "init"), 0);
}

// The settings screen says what was chosen, and its privacy button asks again.
TEST_F(CMPManagerAsking, TheSettingsScreenShowsTheChoiceAndCanChangeIt) {
  Seconds(0.2);
  Press("menuSettingsButton");
  Seconds(0.05);
  auto text = [&] { return Get<TextLabel>("consentStatusText").text(); };
  EXPECT_EQ(text(), "Ads: no privacy choice yet");
  ASSERT_TRUE(cmp().Answer(true));
  Seconds(0.1);
  EXPECT_EQ(text(), "Ads: personalised (you accepted all)");
  Press("privacyButton");
  Seconds(0.1);
  ASSERT_TRUE(cmp().dialogShown());
  ASSERT_TRUE(cmp().Answer(false));
  Seconds(0.1);
  EXPECT_EQ(text(), "Ads: not personalised (you rejected all)");
  // Counted over both answers: changing the choice does not initialise the SDK again.
  EXPECT_EQ(Traced("ad", "init"), 1);
}

// Settings out of form keep advertising off; the game still opens on its menu.
class CMPManagerBadSettings : public AdsScene {
 protected:
  void BeforeLoad() override {
    AdsScene::BeforeLoad();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // scene loads.
    std::ofstream(storage::PersistentDataPath() + "/settings.json") << R"({"adSdkKey": "too-short"})";
  }
};

TEST_F(CMPManagerBadSettings, AdvertisingStaysOffAndTheGameGoesOn) {
  StartAds();
  EXPECT_EQ(Traced("consent", "start"), 0);
  EXPECT_EQ(Traced("ad", "init"), 0);
  EXPECT_TRUE(Shown("mainMenuScreen"));
  bool named = false;
  // One and the same line must name the faulty key and leave out its value; |= keeps a match found
  // earlier.
  for (const auto& e : errors) named |= e.find("\"adSdkKey\"") != std::string::npos && e.find("too-short") == std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace bv
