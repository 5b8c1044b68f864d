#include "ads/AdsScene.h"

#include "ads/Interstitial.h"
#include "game/GameManager.h"

#include <cmath>

namespace bv {
namespace {

using testing::AdsScene;

class InterstitialTest : public AdsScene {
 protected:
  Interstitial& inter() { return *Interstitial::Instance(); }
  // Seconds of real time at which each traced interstitial load began.
  std::vector<double> LoadTimes() const {
    std::vector<double> out;
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].value("ad", "") == "load" && events[i].value("kind", "") == "interstitial") out.push_back(times[i]);
    return out;
  }
  void BeforeLoad() override {
    AdsScene::BeforeLoad();
    timeSink_ = trace::AddSink([this](const nlohmann::ordered_json&) { times.push_back(world ? world->time().unscaledTime : 0); });
  }
  void TearDown() override {
    trace::RemoveSink(timeSink_);
    AdsScene::TearDown();
  }
  // Replaces the shipped units before the SDK has started.
  void UseUnits(std::vector<std::string> units) {
    Seconds(0.1);
    Interstitial::interAdUnits = std::move(units);
  }

  std::vector<double> times;
  int timeSink_ = 0;
};

// Failed loads rotate through the units after 2, 4, 8, 16, 32, 64, 64 s (+ the 0.5 s each load
// takes); a load that succeeds starts the back-off again from 2 s.
TEST_F(InterstitialTest, FailedLoadsBackOffAndRotateAndASuccessResetsTheBackOff) {
  UseUnits({"test-a", "test-b", "test-c"});
  ads().options().fillRate = 0;
  Seconds(200);  // the first load at about 0.5 s, then seven failures and their waits
  std::vector<double> t = LoadTimes();
  ASSERT_EQ(t.size(), 8u);
  const double waits[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(t[i + 1] - t[i], 0.5 + waits[i], 0.05) << "failure " << i + 1;
  EXPECT_EQ(Units("load", "interstitial"),
            (std::vector<std::string>{"test-a", "test-b", "test-c", "test-a", "test-b", "test-c", "test-a", "test-b"}));

  ads().options().fillRate = 1;
  Seconds(65);  // the pending retry loads test-c, which now succeeds
  EXPECT_EQ(inter().retryAttemptForTest(), 0);
  EXPECT_TRUE(inter().IsInterReady());
  ads().options().fillRate = 0;
  ASSERT_TRUE(inter().IsInterReady());
  ads().SetFailDisplay(true);
  inter().ShowInter();  // fails to display: the next unit loads at once, and fails
  events.clear();
  times.clear();
  Seconds(0.6 + 2 + 0.1);
  EXPECT_EQ(LoadTimes().size(), 2u);
  if (LoadTimes().size() == 2) {
    EXPECT_NEAR(LoadTimes()[1] - LoadTimes()[0], 2.5, 0.05);
  }
}

TEST_F(InterstitialTest, ShowTakesTheFirstReadyUnitInListOrderAndAsksTheRestToLoad) {
  UseUnits({"test-a", "test-b", "test-c"});
  StartAds();
  SandboxAdNetwork& sdk = ads();
  sdk.LoadInterstitial("test-b");
  Seconds(0.6);
  inter().currentIndex = 1;
  ASSERT_TRUE(inter().IsInterReady());
  inter().ShowInter();
  ASSERT_TRUE(sdk.shownAd());
  EXPECT_EQ(sdk.shownAd()->unit, "test-a");
  EXPECT_EQ(inter().currentIndex, 1);
  sdk.Close();
  Seconds(0.1);

  // Nothing ready: every unit is asked to load, nothing shows.
  sdk.options().fillRate = 0;
  ASSERT_TRUE(sdk.IsInterstitialReady("test-b"));
  sdk.ShowInterstitial("test-b");
  sdk.Close();
  Seconds(0.7);
  inter().currentIndex = 2;
  events.clear();
  inter().ShowInter();
  EXPECT_FALSE(sdk.shownAd());
  EXPECT_EQ(Units("load", "interstitial"), (std::vector<std::string>{"test-a", "test-b", "test-c"}));
  EXPECT_EQ(inter().currentIndex, 2);
}

TEST_F(InterstitialTest, WithoutUnitsThereIsAPlainNoAndNothingShows) {
  UseUnits({});
  StartAds();
  EXPECT_FALSE(inter().IsInterReady());
  inter().ShowInter();
  inter().JumpToNextID();
  EXPECT_FALSE(ads().shownAd());
  EXPECT_EQ(Traced("ad", "load", "interstitial"), 0);
}

// After the n-th game over the interstitial shows; closing it reloads the unit for the next time.
TEST_F(InterstitialTest, EveryNthGameOverShowsOneAndClosingItLoadsTheNext) {
  StartAds();
  ASSERT_EQ(GameManager::gamesTillInterCounter, 3);
  GameManager& gm = *GameManager::Instance();
  for (int i = 0; i < 2; ++i) gm.GameOver();
  EXPECT_FALSE(ads().shownAd());
  gm.GameOver();
  ASSERT_TRUE(ads().shownAd());
  EXPECT_EQ(ads().shownAd()->unit, "test-inter-main");
  Seconds(5.1);
  ASSERT_TRUE(ads().shownAd()->closable());
  ads().Close();
  Seconds(0.7);
  EXPECT_TRUE(inter().IsInterReady());
  EXPECT_EQ(GameManager::currentInterCounter, 0);
}

// A load that fails on a paused screen leaves its retry waiting (its back-off counts game time)
// when the player goes back to the menu, which rebuilds the scene. The rebuilt scene loads what
// is not loaded, so interstitials and rewarded offers come back once the network fills again.
TEST_F(InterstitialTest, ARebuiltSceneLoadsWhatTheOldScenesRetriesWouldHave) {
  ads().options().fillRate = 0;
  StartAds();
  Press("startButton");
  Seconds(2.1);
  GameManager::Instance()->ExitGame();  // the game-over screen pauses the game
  Seconds(3);
  world->LoadScene();
  Seconds(0.1);
  ads().options().fillRate = 1;
  Seconds(3);
  EXPECT_TRUE(inter().IsInterReady());
  EXPECT_TRUE(Shown("buyCheeseItem"));
}

// With most loads filled, every third game over of a long session shows its interstitial: a
// failed load is retried in the scene that follows.
TEST_F(InterstitialTest, MostlyFilledEveryThirdGameOverOfManyShowsOne) {
  ads().options().fillRate = 0.7;
  StartAds();
  for (int run = 0; run < 15; ++run) {
    Press("startButton");
    Seconds(2.1);
    Press("gamePlaySettingsButton");
    Press("exitGameButton");
    Seconds(2.6);
    if (ads().shownAd()) {
      Seconds(5);
      ads().Close();
      Seconds(0.1);
    }
    Press("backToMainMenuButton");
    Seconds(1);
  }
  EXPECT_EQ(Traced("ad", "show", "interstitial"), 5);
}

}  // namespace
}  // namespace bv
