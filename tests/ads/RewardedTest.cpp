#include "ads/AdsScene.h"

#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/ui/UiButton.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

namespace bv {
namespace {

using testing::AdsScene;

class RewardedTest : public AdsScene {
 protected:
  GameManager& gm() { return *GameManager::Instance(); }
  PointSystem& points() { return *PointSystem::Instance(); }
  void StartRun() {
    Press("startButton");
    Seconds(2.0);
  }
  float DeclineX(const std::string& name) { return Get<UiButton>(name).anchoredPosition().x; }
  // The ad on show runs to its end; its reward and its closing arrive with the next frame.
  void WatchToTheEnd() {
    ASSERT_TRUE(ads().shownAd());
    ads().Watch();
    Seconds(0.1);
  }
  void BackToMenu() {
    world->LoadScene();
    Seconds(1.5);
  }
  int RvWatched() { return SaveSystem::Load().rvWatched; }
};

// Consent never answers here, so the ad SDK never starts.
class RewardedWithoutAds : public RewardedTest {
 protected:
  RewardedWithoutAds() { consentMode = SandboxCmp::Mode::Ask; }
};

TEST_F(RewardedWithoutAds, EveryOfferIsHiddenAndGameOverShowsTheBackButton) {
  StartRun();
  points().duringCheese = 5;
  gm().ShowObstacleReviveOption();
  EXPECT_FALSE(Shown("obstacleReviveButton"));
  EXPECT_EQ(DeclineX("dontObstacleReviveButton"), 0);
  Seconds(2.6);
  Press("dontObstacleReviveButton");
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_FALSE(Shown("tripleButton"));
  Seconds(2.6);
  EXPECT_TRUE(Shown("backToMenu"));
  EXPECT_TRUE(Shown("backToMainMenuButton"));
  EXPECT_FALSE(Shown("buyCheeseItem"));
}

TEST_F(RewardedTest, AReviveIsGrantedOncePerRunAndOfferedAgainAfterAReload) {
  StartAds();
  StartRun();
  gm().ShowObstacleReviveOption();
  Seconds(0.1);
  EXPECT_TRUE(Shown("obstacleReviveButton"));
  EXPECT_EQ(DeclineX("dontObstacleReviveButton"), 150);
  Press("obstacleReviveButton");
  EXPECT_FALSE(Shown("dontObstacleReviveButton"));
  WatchToTheEnd();
  EXPECT_FALSE(Shown("obstacleReviveScreen"));
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(RvWatched(), 1);
  EXPECT_FALSE(Rewarded::reviveAdOnce);

  gm().ShowFallingReviveOption();  // a second death in the same run: straight to game over
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_TRUE(Shown("gameOverScreen"));

  BackToMenu();
  StartRun();
  gm().ShowFallingReviveOption();
  Seconds(0.1);
  EXPECT_TRUE(Shown("fallingReviveScreen"));
  EXPECT_TRUE(Shown("fallingReviveButton"));
  Press("fallingReviveButton");
  WatchToTheEnd();  // the reloaded scene's Rewarded hears the reward
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_EQ(RvWatched(), 2);
}

TEST_F(RewardedTest, TheTripleOfferNeedsCheeseAndItsRewardTriplesTheRun) {
  StartAds();
  StartRun();
  gm().ExitGame();
  Seconds(0.1);
  EXPECT_FALSE(Shown("tripleButton"));
  EXPECT_TRUE(Shown("backToMenu"));

  BackToMenu();
  StartRun();
  points().duringCheese = 10;
  gm().ExitGame();
  Seconds(0.1);
  EXPECT_TRUE(Shown("tripleButton"));
  EXPECT_TRUE(Shown("gameOverWatchAdText"));
  EXPECT_TRUE(Shown("noThanksButton"));
  EXPECT_FALSE(Shown("backToMenu"));
  const int before = SaveSystem::Load().totalCheese;
  Press("tripleButton");
  WatchToTheEnd();
  EXPECT_EQ(SaveSystem::Load().totalCheese, before + 20);
  EXPECT_FALSE(Shown("tripleButton"));
  Seconds(2.6);
  EXPECT_TRUE(Shown("backToMainMenuButton"));
}

TEST_F(RewardedTest, TwoHundredCheeseCanBeWatchedForAgainAndAgain) {
  StartAds();
  Press("shopButton");
  const int before = SaveSystem::Load().totalCheese;
  for (int i = 1; i <= 3; ++i) {
    Seconds(0.7);  // the unit loads again after each ad
    ASSERT_TRUE(Shown("buyCheeseItem")) << i;
    Press("buyCheeseItem");
    WatchToTheEnd();
    EXPECT_EQ(SaveSystem::Load().totalCheese, before + 200 * i);
    EXPECT_EQ(RvWatched(), i);
  }
}

TEST_F(RewardedTest, APowerUpForAnAdSwitchesItOnAndClosesItsOffer) {
  StartAds();
  StartRun();
  gm().ShowHideShieldScreen(true);
  Seconds(0.1);
  ASSERT_TRUE(Shown("shieldScreenWatchAdButton"));
  EXPECT_EQ(DeclineX("dontShieldButton"), 150);
  Press("shieldScreenWatchAdButton");
  WatchToTheEnd();
  EXPECT_TRUE(PowerupManager::shieldActive);
  EXPECT_FALSE(Shown("shieldScreen"));
  EXPECT_EQ(RvWatched(), 1);
}

// An ad that fails to show, or is closed before its end, grants nothing and gives the screen
// back: the offer (once its unit has loaded again) and the decline button.
TEST_F(RewardedTest, AnAdThatFailsOrIsClosedEarlyGrantsNothingAndTheOfferComesBack) {
  StartAds();
  StartRun();
  gm().ShowObstacleReviveOption();
  Seconds(2.6);
  for (bool failDisplay : {true, false}) {
    ads().SetFailDisplay(failDisplay);
    ASSERT_TRUE(Shown("obstacleReviveButton")) << failDisplay;
    Press("obstacleReviveButton");
    if (!failDisplay) {
      ASSERT_TRUE(ads().shownAd());
      ads().Close();
    }
    // A closed ad's reward may still come a moment after it is hidden; the offer waits for it.
    Seconds(failDisplay ? 0.1 : Rewarded::kLateRewardWait + 0.1);
    EXPECT_FALSE(Rewarded::reviveWatched);
    EXPECT_TRUE(Rewarded::reviveAdOnce);
    EXPECT_TRUE(Shown("obstacleReviveScreen"));
    EXPECT_TRUE(Shown("dontObstacleReviveButton")) << failDisplay;
    EXPECT_EQ(RvWatched(), 0);
    Seconds(0.6);
  }
  EXPECT_TRUE(Shown("obstacleReviveButton"));
}

// The network goes while an ad shows, so the scene is rebuilt under it, and the player watches
// it to its end (the reward may come while the rebuilt scene still waits for the network). The
// reward still belongs to the offer: 200 cheese and a triple are paid; a revive or a power-up
// cannot be, as their run ended, and a reward not paid is not counted.
struct ThroughAReload {
  const char* offer;
  int cheese;  // added to the balance by the reward
  int rvWatched;
};

class RewardThroughAReload : public RewardedTest, public ::testing::WithParamInterface<ThroughAReload> {};

TEST_P(RewardThroughAReload, IsPaidWhenItCanStillBeAndCountedOnlyThen) {
  const std::string offer = GetParam().offer;
  StartAds();
  if (offer == "buyCheeseItem") {
    Press("shopButton");
  } else {
    StartRun();
    points().duringCheese = 10;
    if (offer == "tripleButton") gm().ExitGame();
    if (offer == "obstacleReviveButton") gm().ShowObstacleReviveOption();
    if (offer == "shieldScreenWatchAdButton") gm().ShowHideShieldScreen(true);
  }
  Seconds(0.1);
  const int before = SaveSystem::Load().totalCheese;
  Press(offer);
  ASSERT_TRUE(ads().shownAd());
  net::SetReachableOverride(false);
  Seconds(1.5);  // the start-up check finds the network gone and rebuilds the scene
  ASSERT_FALSE(Shown("GameManager"));
  WatchToTheEnd();
  net::SetReachableOverride(true);
  Seconds(1.5);
  EXPECT_EQ(SaveSystem::Load().totalCheese, before + GetParam().cheese);
  EXPECT_EQ(RvWatched(), GetParam().rvWatched);
  EXPECT_FALSE(PowerupManager::shieldActive);
  EXPECT_TRUE(Shown("mainMenuScreen"));
  // Nothing of the old offer is left pending in the new scene: its offers come back.
  EXPECT_FALSE(Rewarded::duringAdHideButtons || Rewarded::keyWatched || Rewarded::tripleWatched ||
               Rewarded::reviveWatched || Rewarded::powerupWatched);
  EXPECT_TRUE(Rewarded::reviveAdOnce && Rewarded::tripleAdOnce);
  EXPECT_TRUE(Shown("buyCheeseItem"));
}

INSTANTIATE_TEST_SUITE_P(Offers, RewardThroughAReload,
                         ::testing::Values(ThroughAReload{"buyCheeseItem", 200, 1}, ThroughAReload{"tripleButton", 20, 1},
                                           ThroughAReload{"obstacleReviveButton", 0, 0},
                                           ThroughAReload{"shieldScreenWatchAdButton", 0, 0}),
                         [](const auto& info) { return std::string(info.param.offer); });

// An SDK may send the reward after the ad's hidden notification: a reward that follows within a
// moment is paid as if it came first; one long after the close pays and counts nothing.
TEST_F(RewardedTest, ARewardSentJustAfterTheCloseIsPaidAndALateOneIsNot) {
  StartAds();
  Press("shopButton");
  const int before = SaveSystem::Load().totalCheese;
  for (double delay : {0.1, Rewarded::kLateRewardWait + 0.2}) {
    Seconds(0.7);
    ASSERT_TRUE(Shown("buyCheeseItem")) << delay;
    Press("buyCheeseItem");
    ASSERT_TRUE(ads().Close());
    Seconds(delay);
    ads().OnRewardedAdReceivedRewardEvent.Deliver(Rewarded::rewardedAdUnitId_Cheese, AdReward{}, AdInfo{});
    Seconds(0.1);
  }
  EXPECT_EQ(SaveSystem::Load().totalCheese, before + 200);
  EXPECT_EQ(RvWatched(), 1);
  EXPECT_TRUE(Shown("buyCheeseItem"));
}

TEST_F(RewardedTest, FailedLoadsRetryAfterTwoFourAndEightSecondsUntilOneLoads) {
  Seconds(0.1);
  Rewarded::rewardedAdUnitId_Triple = Rewarded::rewardedAdUnitId_Powerup = Rewarded::rewardedAdUnitId_Cheese = "";
  ads().options().fillRate = 0;
  std::vector<double> loads;
  int sink = trace::AddSink([&](const nlohmann::ordered_json& e) {
    if (e.value("ad", "") == "load" && e.value("kind", "") == "rewarded") loads.push_back(world->time().unscaledTime);
  });
  Seconds(17);  // the first load at about 0.5 s and three failed retries
  ads().options().fillRate = 1;
  Seconds(16.2);  // the fourth retry loads
  EXPECT_EQ(Rewarded::retryAttempt, 0);
  trace::RemoveSink(sink);
  ASSERT_EQ(loads.size(), 5u);
  const double waits[] = {2, 4, 8, 16};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(loads[i + 1] - loads[i], 0.5 + waits[i], 0.05) << i;
}

}  // namespace
}  // namespace bv
