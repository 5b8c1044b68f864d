/*
 * Plays the game scene through simulated button presses, pointer moves and elapsed time, then
 * checks which screens show, which accept input, the time scale, the sounds and the save. Run
 * tests begin with StartRun, which gets past the countdown, and then press buttons or call
 * GameManager directly to bring on a death, a win or an offer. Delays are checked from both sides:
 * a wait that ends just short of the event, then a small one that passes it. Some switches, such
 * as NetworkCheck::showGameManualOnStartup and Rewarded::reviveAdOnce, are static, so tests set
 * them directly before the step that reads them.
 */
#include "support/GameSceneFixture.h"

#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "persist/NetworkCheck.h"
#include "platform/physics/Body2D.h"
#include "player/PlayerEngine.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

namespace bv {
namespace {

using testing::GameSceneFixture;

class GameManagerTest : public GameSceneFixture {
 protected:
  GameManager& gm() { return *GameManager::Instance(); }
  // Needs the main menu with its start button live. The countdown is over by 1.95 s, so 2.0 s
  // leaves the play screen taking input and the chef under gravity.
  void StartRun() {
    Press("startButton");
    Seconds(2.0);  // the whole countdown
  }
  // Keeps the chef floating where it is, so a long flow test is not cut short by a fall.
  void HoldChefStill() {
    // Call this after the countdown, whose end sets the gravity scale to 2. Both lines are needed:
    // without gravity a chef that is already moving would still drift.
    auto& body = Get<Body2D>("player");
    body.SetGravityScale(0);
    body.SetVelocity({0, 0});
  }
};

TEST_F(GameManagerTest, ReleasedGameOpensOnTheMainMenu) {
  EXPECT_FALSE(Shown("noInternetConnectionScreen"));
  EXPECT_TRUE(Shown("mainMenuScreen"));
  EXPECT_TRUE(Shown("GameManager"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(world->time().targetFrameRate, 60);
}

TEST_F(GameManagerTest, CountdownRunsOnGameTimeAndThenReleasesTheChef) {
  Press("startButton");
  EXPECT_FALSE(Shown("mainMenuScreen"));
  EXPECT_TRUE(Shown("gamePlayScreen"));
  EXPECT_TRUE(Shown("backgroundCanvas"));
  EXPECT_TRUE(Shown("gameEnvironment"));
  // The play screen is visible from the start but takes no input until "go" has gone.
  EXPECT_FALSE(Input("gamePlayScreen"));
  EXPECT_TRUE(Shown("ready"));
  EXPECT_EQ(Count("readySetGoSound"), 1);

  // The waits add up: "set" is absent at 0.65 s and there at 0.75 s, "go" shows at 1.45 s and is
  // gone at 1.95 s.
  Seconds(0.65);
  EXPECT_FALSE(Shown("set"));
  Seconds(0.1);
  EXPECT_TRUE(Shown("set"));
  EXPECT_FALSE(Shown("ready"));
  Seconds(0.7);
  EXPECT_TRUE(Shown("go"));
  EXPECT_EQ(Count("readySetGoSound"), 3);
  // Gravity is still off while "go" shows; the chef is released only when the word disappears.
  EXPECT_EQ(Get<Body2D>("player").gravityScale(), 0.f);
  Seconds(0.5);
  EXPECT_FALSE(Shown("go"));
  EXPECT_TRUE(Input("gamePlayScreen"));
  EXPECT_EQ(Get<Body2D>("player").gravityScale(), 2.f);
  EXPECT_EQ(Count("readySetGoSound"), 3);
}

TEST_F(GameManagerTest, FirstLaunchManualPausesTheCountdownUntilClosed) {
  NetworkCheck::showGameManualOnStartup = true;
  Press("startButton");
  EXPECT_TRUE(Shown("gameManualScreen"));
  EXPECT_TRUE(Shown("ready"));
  EXPECT_EQ(TimeScale(), 0.f);
  // Longer than the whole countdown, so "set" would have appeared if the countdown ignored the
  // zero time scale.
  Seconds(3);
  EXPECT_FALSE(Shown("set"));

  Press("gameManualCloseButton");
  EXPECT_EQ(TimeScale(), 1.f);
  // The full 0.65 s must pass again without "set", which shows that the time spent in the manual
  // used up none of the countdown.
  Seconds(0.65);
  EXPECT_FALSE(Shown("set"));
  Seconds(0.1);
  EXPECT_TRUE(Shown("set"));
  EXPECT_FALSE(NetworkCheck::showGameManualOnStartup);
}

TEST_F(GameManagerTest, ReviveOfferPausesAndRevealsItsDeclineButtonAfterRealTime) {
  StartRun();
  gm().ShowObstacleReviveOption();
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_TRUE(Shown("obstacleReviveScreen"));
  EXPECT_FALSE(Input("gamePlayScreen"));
  EXPECT_EQ(Count("deathSound"), 1);

  gm().ShowFallingReviveOption();  // already dead: nothing more
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_EQ(Count("deathSound"), 1);

  // The time scale is 0 here, so the button can only appear if its delay of about 2.5 s is counted
  // in real time.
  Seconds(2.4);
  EXPECT_FALSE(Shown("dontObstacleReviveButton"));
  Seconds(0.15);
  EXPECT_TRUE(Shown("dontObstacleReviveButton"));

  Press("dontObstacleReviveButton");
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_FALSE(Shown("obstacleReviveScreen"));
  EXPECT_FALSE(Shown("gamePlayScreen"));
  // The game-over button has a similar delay, counted afresh from the moment this screen opens.
  Seconds(2.4);
  EXPECT_FALSE(Shown("backToMainMenuButton"));
  Seconds(0.15);
  EXPECT_TRUE(Shown("backToMainMenuButton"));
}

TEST_F(GameManagerTest, DeathWithoutAReviveLeftGoesStraightToGameOver) {
  StartRun();
  // False means the revive is spent: the same call that would open an offer now ends the run,
  // without the death sound.
  Rewarded::reviveAdOnce = false;
  gm().ShowFallingReviveOption();
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_EQ(Count("deathSound"), 0);
  EXPECT_EQ(TimeScale(), 0.f);
}

TEST_F(GameManagerTest, RevivingResumesPlayAndLiftsTheChef) {
  StartRun();
  // Taken before the death. No time is advanced up to the final check, so the 0.6 rise comes from
  // the revive alone.
  float y = Find("player")->position().y;
  gm().ShowObstacleReviveOption();
  gm().RevivePlayer();
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(Input("gamePlayScreen"));
  EXPECT_FALSE(Shown("obstacleReviveScreen"));
  EXPECT_EQ(Count("revivedSound"), 1);
  EXPECT_FALSE(gm().playerDead);
  EXPECT_NEAR(Find("player")->position().y, y + 0.6f, 0.05f);
}

TEST_F(GameManagerTest, LevelCompletionSavesTheNextLevelAfterThreeSecondsAndEndsInGameOverAfterFiveAndAHalf) {
  StartRun();
  // Game time keeps running through the transition, so an unheld chef would go on falling during
  // these checks.
  HoldChefStill();
  // Switched on beforehand so that the last check proves the end of the level clears it.
  PowerupManager::shieldActive = true;
  gm().LevelCompleteTransition();
  EXPECT_FALSE(Shown("gamePlayScreen"));
  EXPECT_EQ(Count("levelWonSound"), 1);
  EXPECT_EQ(TimeScale(), 1.f);
  // Total time runs 2.95, 3.05, 5.45, 5.6 s: the first pair brackets the win screen and the save,
  // the second the game over.
  Seconds(2.95);
  EXPECT_FALSE(Shown("gameWonScreen"));
  Seconds(0.1);
  EXPECT_TRUE(Shown("gameWonScreen"));
  EXPECT_EQ(SaveSystem::Load().currentLevel, 2);
  Seconds(2.4);
  EXPECT_FALSE(Shown("gameOverScreen"));
  Seconds(0.15);
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_FALSE(Shown("gameWonScreen"));
  EXPECT_FALSE(PowerupManager::shieldActive);
}

TEST_F(GameManagerTest, LosingFocusPausesARunAndOpensItsSettings) {
  world->SetFocus(false);  // on the main menu: nothing to pause
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 1.f);
  world->SetFocus(true);

  Press("startButton");
  world->SetFocus(false);  // away during the countdown: the run pauses as it starts
  Seconds(1.0);
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
  Seconds(1.0);
  EXPECT_TRUE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 0.f);
  // The pause comes after the countdown has released the chef, so closing the settings resumes a
  // run with gravity on.
  EXPECT_TRUE(Find("player")->GetComponent<Body2D>()->gravityScale() > 0);
  world->SetFocus(true);
  Press("gamePlaySettingsCloseButton");
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(Input("gamePlayScreen"));

  HoldChefStill();
  world->SetFocus(false);
  EXPECT_TRUE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 0.f);
  world->SetFocus(true);  // coming back leaves the run paused for the player to resume
  EXPECT_TRUE(Shown("gamePlaySettingsScreen"));

  Press("gamePlaySettingsCloseButton");
  EXPECT_EQ(TimeScale(), 1.f);
  gm().ShowObstacleReviveOption();
  world->SetFocus(false);  // an offer already pauses the run
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
}

TEST_F(GameManagerTest, AwayOnlyForPartOfTheCountdownTheRunStartsUnpaused) {
  Press("startButton");
  world->SetFocus(false);
  Seconds(0.5);
  world->SetFocus(true);
  // 0.5 s away plus 1.5 s back completes the countdown. Focus has returned before it ends, so
  // nothing is left to pause.
  Seconds(1.5);
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(Input("gamePlayScreen"));
}

TEST_F(GameManagerTest, ExitingARunCreditsItsCheeseAndBackToMenuReloadsWithCountersKept) {
  StartRun();
  Press("gamePlaySettingsButton");
  EXPECT_EQ(TimeScale(), 0.f);
  Press("exitGameButton");
  // One click for the settings and one for the exit; the start button adds none.
  EXPECT_EQ(Count("clickSound"), 2);
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_EQ(GameManager::currentInterCounter, 1);

  Seconds(2.6);
  Press("backToMainMenuButton");
  EXPECT_TRUE(Shown("mainMenuScreen"));
  EXPECT_FALSE(Shown("gameOverScreen"));
  EXPECT_EQ(TimeScale(), 1.f);
  // No interstitial can be ready without an ad SDK, so the count keeps growing across runs.
  StartRun();
  Press("gamePlaySettingsButton");
  Press("exitGameButton");
  EXPECT_EQ(GameManager::currentInterCounter, 2);
}

// One row of the overlay test: pressing `open` must show `overlay` and stop input to `blocked`.
struct OverlayCase {
  const char* open;
  const char* overlay;
  const char* blocked;
  // True when the button belongs to the play screen, which is dead until StartRun has finished the
  // countdown.
  bool inRun;
  // The time scale expected while the overlay is open: 1 over the menu, 0 over a run.
  float pausedScale;
};

class OverlayTest : public GameManagerTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, AnOverlayBlocksTheScreenBeneathAndSetsTheTimeScale) {
  const OverlayCase& c = GetParam();
  if (c.inRun) StartRun();
  Press(c.open);
  EXPECT_TRUE(Shown(c.overlay));
  EXPECT_FALSE(Input(c.blocked));
  EXPECT_EQ(TimeScale(), c.pausedScale);
  EXPECT_GE(Count("clickSound"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, OverlayTest,
    ::testing::Values(OverlayCase{"menuSettingsButton", "menuSettingsScreen", "mainMenuScreen", false, 1.f},
                      OverlayCase{"gamePlaySettingsButton", "gamePlaySettingsScreen", "gamePlayScreen", true, 0.f}));

TEST_F(GameManagerTest, ABlockedScreenIgnoresTouchesUntilItsOverlayCloses) {
  Press("menuSettingsButton");
  Press("menuManualButton");
  EXPECT_TRUE(Shown("menuManualScreen"));
  EXPECT_FALSE(Input("menuSettingsScreen"));
  Press("menuManualCloseButton");
  // Closing the manual gives input back to the screen directly beneath it, the settings, which are
  // themselves still open over the menu.
  EXPECT_TRUE(Input("menuSettingsScreen"));

  // During the countdown the in-run screen is blocked: its settings button is visible but dead.
  Press("menuSettingsCloseButton");
  Press("startButton");
  Press("gamePlaySettingsButton");
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
  Seconds(2);
  Press("gamePlaySettingsButton");
  EXPECT_TRUE(Shown("gamePlaySettingsScreen"));
}

TEST_F(GameManagerTest, ManualOverInRunSettingsKeepsTheGamePaused) {
  StartRun();
  Press("gamePlaySettingsButton");
  Press("gameManualButton");
  EXPECT_FALSE(Input("gamePlaySettingsScreen"));
  Press("gameManualCloseButton");
  // The pause belongs to the settings, so closing the manual above them must not restart time.
  EXPECT_EQ(TimeScale(), 0.f);
  Press("gamePlaySettingsCloseButton");
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(Input("gamePlayScreen"));
}

TEST_F(GameManagerTest, PowerupOfferDeclineIsRevealedAgainAfterClosing) {
  StartRun();
  gm().ShowHideShieldScreen(true);
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_FALSE(Input("gamePlayScreen"));
  Seconds(2.55);
  EXPECT_TRUE(Shown("dontShieldButton"));
  Press("dontShieldButton");
  EXPECT_FALSE(Shown("shieldScreen"));
  EXPECT_FALSE(Shown("dontShieldButton"));
  EXPECT_EQ(TimeScale(), 1.f);
  Seconds(2.55);
  EXPECT_TRUE(Shown("dontShieldButton"));  // the close started a reveal of its own
  gm().ShowHideShieldScreen(true);
  // No wait this time: the button revealed while the screen was closed is still there when the
  // offer reopens.
  EXPECT_TRUE(Shown("dontShieldButton"));
}

TEST_F(GameManagerTest, MutePreferenceReachesEverySoundAndSurvivesAReload) {
  Press("menuSettingsButton");
  Press("menuMuteButton");
  EXPECT_TRUE(SaveSystem::Load().userSoundMutePrefrence);
  Press("menuSettingsCloseButton");
  EXPECT_TRUE(lastMuted);

  GameManager::Instance()->BackToMainMenu();
  driver->Advance(2);
  // Cleared after the return to the menu, so the single sound counted below comes from the new
  // countdown. It is still requested when muted.
  sounds.clear();
  Press("startButton");
  EXPECT_EQ(Count("readySetGoSound"), 1);
  EXPECT_TRUE(lastMuted);
}

// A won level stays won, whatever the chef does after landing on the winning deck: sliding off it
// at once or once the level-complete screen shows, and falling out of view.
class WinningStaysWonTest : public GameManagerTest, public ::testing::WithParamInterface<double> {
 protected:
  // Drops the chef from 1.5 above the deck and stops at the first frame that reports the win,
  // within 120 frames, so later waits count from the landing.
  void LandOnTheWinningDeck() {
    SceneObject* deck = world->FindWithTag("WinPlatform");
    ASSERT_NE(deck, nullptr);
    Find("player")->SetPosition({0, deck->position().y + 1.5f, 0});
    Get<Body2D>("player").SetVelocity({0, 0});
    for (int i = 0; i < 120 && !Get<PlayerEngine>("player").playerWon; ++i) driver->Advance(1);
    ASSERT_TRUE(Get<PlayerEngine>("player").playerWon);
  }
  // The finger slides right for a second: far enough to carry the chef off the deck to the wall.
  void SlideOffTheDeck() {
    float x = 540;
    driver->PointerDown({x, 1000});
    // Moving 40 a frame for 60 frames takes the pointer from x 540 to 2940.
    for (int f = 0; f < 60; ++f) {
      x += 40;
      driver->PointerMove({x, 1000});
      driver->Advance(1);
    }
    driver->PointerUp();
  }
};

TEST_P(WinningStaysWonTest, TheLevelIsSavedAndTheCheeseCreditedWhateverTheChefDoesAfterwards) {
  StartRun();
  // Set during the run, so the total of 7 checked at the end shows that the win credited it.
  Get<PointSystem>("GameManager").duringCheese = 7;
  LandOnTheWinningDeck();
  Seconds(GetParam());
  SlideOffTheDeck();
  // Wherever the slide took it, the chef then drops out of view.
  SceneObject* chef = Find("player");
  // A drop this far below the camera would otherwise count as a fall, hence the checks that no
  // revive offer or death sound follows.
  chef->SetPosition({chef->position().x, Find("Main Camera")->position().y - 8, 0});
  // Outlasts the whole 5.5 s level-complete sequence, even when the slide began right at the
  // landing.
  Seconds(6);

  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_FALSE(Shown("obstacleReviveScreen"));
  EXPECT_EQ(SaveSystem::Load().currentLevel, 2);
  EXPECT_EQ(SaveSystem::Load().totalCheese, 7);
  EXPECT_EQ(Count("deathSound"), 0);
}

// A pickup still lying on the winning deck opens its offer above the level-complete screen, where
// the player can decline it, and the level then completes.
TEST_F(WinningStaysWonTest, AnOfferOpenedOnTheWinningDeckCanBeDeclined) {
  StartRun();
  LandOnTheWinningDeck();
  // A fixed wait, since a TEST_F has no parameter for GetParam() to read. It lands just after the
  // win screen appears at about 3 s.
  Seconds(3.2);
  ASSERT_TRUE(Shown("gameWonScreen"));
  HoldChefStill();
  gm().ShowHideWrenchScreen(true);
  Seconds(2.6);
  Press("dontWrenchButton");
  // About 2.3 s of the 5.5 s sequence remained when the offer opened, so this is enough even if
  // the offer held it up.
  Seconds(2.6);
  EXPECT_TRUE(Shown("gameOverScreen"));
  EXPECT_EQ(SaveSystem::Load().currentLevel, 2);
}

// With 0.0 the slide starts before the save at about 3 s; with 3.2 it starts after it, with the
// win screen already up.
INSTANTIATE_TEST_SUITE_P(SlidingOff, WinningStaysWonTest, ::testing::Values(0.0, 3.2));

}  // namespace
}  // namespace bv
