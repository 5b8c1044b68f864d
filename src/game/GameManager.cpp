/*
 * Moves a run from one stage to the next by switching screens, the time scale and pointer input.
 * StartGameButtonPressed starts a chain of delayed steps through Ready, Set and Go to
 * ReadySetGoFinished; death, a won level and the exit button all end in GameOver, and
 * BackToMainMenu loads the scene anew. Pauses set the time scale to 0, and an overlay also takes
 * pointer input away from the screen beneath it, which OnFocus reads to tell whether the run is
 * really being played. Rewarded calls back into this class to revive the player, close power-up
 * offers and bring back the decline buttons.
 */
#include "game/GameManager.h"

#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "persist/NetworkCheck.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/UiScreen.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"
#include "progress/SkinManager.h"
#include "progress/TextManager.h"

namespace bv {

Ref<GameManager> GameManager::instance;
// Both counters are static so that they last over the scene load between runs.
int GameManager::currentInterCounter = 0;
int GameManager::gamesTillInterCounter = 0;

static StaticReset resetStatics([] {
  GameManager::instance = nullptr;
  GameManager::currentInterCounter = 0;
  GameManager::gamesTillInterCounter = 0;
});

namespace {

constexpr float kRevealDelay = 2.5f;

// An unset reference counts as inactive.
bool IsActive(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

}  // namespace

// Invoke starts the delayed steps by these names, so a renamed entry must be changed in its Invoke
// call as well.
GameManager::GameManager() {
  Operation("StartGameButtonPressed", [this] { StartGameButtonPressed(); });
  Operation("Ready", [this] { Ready(); });
  Operation("Set", [this] { Set(); });
  Operation("Go", [this] { Go(); });
  Operation("ReadySetGoFinished", [this] { ReadySetGoFinished(); });
  Operation("LevelComplete", [this] { LevelComplete(); });
  Operation("GameOver", [this] { GameOver(); });
  Operation("ExitGame", [this] { ExitGame(); });
  Operation("BackToMainMenu", [this] { BackToMainMenu(); });
  Operation("HideAllButtonsDuringAd", [this] { HideAllButtonsDuringAd(); });
}

void GameManager::OnCreate() {
  instance = this;
  world().SetTargetFrameRate(60);
  // GameOver leaves the time scale at 0, and a scene loaded after it would otherwise start frozen.
  world().SetTimeScale(1);
  ScreenOff({noInternetConnectionScreen});
  ScreenOn({mainMenuScreen});
}

// ---------------------------------------------------------------- a run

void GameManager::StartGameButtonPressed() {
  SetActive(backgroundCanvas, true);
  ScreenOff({mainMenuScreen});
  ScreenOn({gamePlayScreen});
  // The run's screen is visible during the countdown but takes no input until ReadySetGoFinished.
  RaycastOff({gamePlayScreen});
  SetActive(gameEnvironment, true);
  // Set before the countdown starts, so that OnFocus puts off its pause from the first moment.
  countingDown = true;

  if (auto* points = object().GetComponent<PointSystem>()) {
    // The level's values are fetched first because the refresh after them puts them on screen.
    points->FetchDuringLevelOnLevelStart();
    points->FetchDuringKeysOnLevelStart();
    points->RefreshGameplayUI();
  }
  // Cleared after use, so the manual opens by itself for one start and not for the runs after it.
  if (NetworkCheck::showGameManualOnStartup) {
    ShowHideGameManualScreen(true);
    NetworkCheck::showGameManualOnStartup = false;
  }
  Ready();
}

void GameManager::Ready() {
  ScreenOn({ready});
  SoundManager::Play(&SoundManager::readySetGoSound);
  // The three steps wait 0.7, 0.7 and 0.5, which makes a countdown of 1.9.
  Invoke("Set", 0.7f);
}

void GameManager::Set() {
  ScreenOn({set});
  ScreenOff({ready});
  SoundManager::Play(&SoundManager::readySetGoSound);
  Invoke("Go", 0.7f);
}

void GameManager::Go() {
  ScreenOn({go});
  ScreenOff({set});
  SoundManager::Play(&SoundManager::readySetGoSound);
  Invoke("ReadySetGoFinished", 0.5f);
}

void GameManager::ReadySetGoFinished() {
  ScreenOff({go});
  // Input comes back before the possible pause below. In the other order it would be switched on
  // again under the open settings.
  RaycastOn({gamePlayScreen});
  if (auto* chef = ComponentOf<PlayerEngine>(player)) chef->StartGameUnfreezePlayerRigidbody();
  countingDown = false;
  // The player left during the countdown and is still away: the run has been started and is paused
  // at once.
  if (awayAtCountdownEnd) {
    awayAtCountdownEnd = false;
    ShowHideGamePlaySettingsScreen(true);
  }
}

// A further hit while playerDead is set does nothing, so one death cannot open two offers or end
// the run twice. With the revive already used, the run ends directly.
void GameManager::ShowReviveOffer(const Ref<SceneObject>& screen, const Ref<SceneObject>& declineButton) {
  if (!playerDead) {
    if (Rewarded::reviveAdOnce) {
      // Stops the run behind the offer; RevivePlayer starts it again, while GameOver keeps it
      // stopped.
      world().SetTimeScale(0);
      RaycastOff({gamePlayScreen});
      ScreenOn({screen});
      ActivateButtonWithDelay(declineButton);
      SoundManager::Play(&SoundManager::deathSound);
    } else {
      GameOver();
    }
  }
  playerDead = true;
}

void GameManager::ShowObstacleReviveOption() { ShowReviveOffer(obstacleReviveScreen, dontObstacleReviveButton); }

void GameManager::ShowFallingReviveOption() { ShowReviveOffer(fallingReviveScreen, dontFallingReviveButton); }

// Undoes what ShowReviveOffer set up: time, input, screens and playerDead. Both revive screens are
// closed, so it need not know which kind of death it was.
void GameManager::RevivePlayer() {
  if (auto* points = object().GetComponent<PointSystem>()) points->RefreshGameplayUI();
  world().SetTimeScale(1);
  RaycastOn({gamePlayScreen});
  ScreenOff({obstacleReviveScreen, fallingReviveScreen});
  SetActive(dontObstacleReviveButton, false);
  SetActive(dontFallingReviveButton, false);
  if (auto* chef = ComponentOf<PlayerEngine>(player)) chef->RevivePlayer();
  SoundManager::Play(&SoundManager::revivedSound);
  // Until this is cleared, ShowReviveOffer ignores further deaths.
  playerDead = false;
}

void GameManager::LevelCompleteTransition() {
  ScreenOff({gamePlayScreen});
  // The won screen follows after 3 and game over another 2.5 later, 5.5 in all from the finish.
  Invoke("LevelComplete", 3.f);
  SoundManager::Play(&SoundManager::levelWonSound);
}

void GameManager::LevelComplete() {
  ScreenOn({gameWonScreen});
  if (auto* points = object().GetComponent<PointSystem>()) points->LevelComplete();
  // A won run goes through GameOver too, so its points and interstitial are handled in the same
  // place as after a loss.
  Invoke("GameOver", 2.5f);
}

void GameManager::GameOver() {
  log::Info("GAME OVER PING");
  PowerupManager::ResetPowerupState();
  world().SetTimeScale(0);
  // Covers the screens of every path that leads here, whether death, win or exit; turning off one
  // that is already off does no harm.
  ScreenOff({obstacleReviveScreen, fallingReviveScreen, gameWonScreen, gamePlayScreen});
  ScreenOn({gameOverScreen});
  ActivateButtonWithDelay(backToMainMenuButton);
  if (auto* points = object().GetComponent<PointSystem>()) points->GameOverPointsCalculations();

  // The counter keeps growing while no interstitial is ready, so the next game over tries again.
  ++currentInterCounter;
  Interstitial* inter = Interstitial::Instance();
  // With a frequency of 3, the first two game overs show nothing and the third shows the ad and
  // restarts the count. At the initial 0 each game over qualifies.
  if (currentInterCounter >= gamesTillInterCounter && inter && inter->IsInterReady()) {
    currentInterCounter = 0;
    inter->ShowInter();
  }
}

void GameManager::ExitGame() {
  SoundManager::Play(&SoundManager::clickSound);
  GameOver();
}

void GameManager::BackToMainMenu() { world().LoadScene(); }

void GameManager::Freeze(bool freezeState) { world().SetTimeScale(freezeState ? 0.f : 1.f); }

// Shows the button 2.5 after the call. The wait uses unscaled time because offers and game over
// hold the time scale at 0, where scaled time would not advance. The routine runs on while it
// returns true, and it captures the reference by value since it outlives this call.
void GameManager::ActivateButtonWithDelay(Ref<SceneObject> button) {
  const double startTime = world().time().unscaledTime;
  StartRoutine([this, button, startTime] {
    if (world().time().unscaledTime < startTime + kRevealDelay) return true;
    SetActive(button, true);
    return false;
  });
}

// ---------------------------------------------------------------- screens

void GameManager::ScreenOn(const Screens& screens) {
  for (auto& s : screens) SetActive(s, true);
}

void GameManager::ScreenOff(const Screens& screens) {
  for (auto& s : screens) SetActive(s, false);
}

namespace {
void SetPointerInput(const GameManager::Screens& screens, bool on) {
  for (auto& s : screens) {
    // Unset screens are skipped, so a scene need not fill in all of them.
    if (!s) continue;
    if (auto* screen = s->GetComponent<UiScreen>())
      screen->pointerInput = on;
    else
      log::Error("screen \"" + s->name() + "\" has no pointer-input switch");
  }
}
}  // namespace

void GameManager::RaycastOn(const Screens& screens) { SetPointerInput(screens, true); }

void GameManager::RaycastOff(const Screens& screens) { SetPointerInput(screens, false); }

// Takes the status of the overlay, not of the screens: true means the overlay opens, so the
// screens beneath lose their input.
void GameManager::RaycastViaStatus(bool status, const Screens& screens) { SetPointerInput(screens, !status); }

// ---------------------------------------------------------------- overlays

void GameManager::ShowHideMenuSettingsScreen(bool status) {
  RaycastViaStatus(status, {mainMenuScreen});
  SetActive(menuSettingsScreen, status);
  SoundManager::Play(&SoundManager::clickSound);
}

void GameManager::ShowHideMenuManualScreen(bool status) {
  // The manual is opened from the settings, so these lose input here and not the main menu.
  RaycastViaStatus(status, {menuSettingsScreen});
  SetActive(menuManualScreen, status);
  SoundManager::Play(&SoundManager::clickSound);
}

void GameManager::ShowHideShop(bool status) {
  // The shop replaces the main menu instead of lying over it, so no input has to be switched.
  SetActive(mainMenuScreen, !status);
  SetActive(shop, status);
  SoundManager::Play(&SoundManager::clickSound);
  if (status) {
    if (auto* texts = TextManager::Instance()) texts->RefreshShop();
    if (auto* skins = SkinManager::Instance()) skins->RefreshSkinsInShop();
  }
}

void GameManager::ShowHideKeyInformationScreen(bool status) {
  RaycastViaStatus(status, {shop});
  SetActive(keyInformationScreen, status);
  SoundManager::Play(&SoundManager::clickSound);
}

void GameManager::ShowHideErrorScreen(bool status) {
  SetActive(errorScreen, status);
  RaycastViaStatus(status, {shop});
  SoundManager::Play(&SoundManager::clickSound);
}

void GameManager::ShowHideGamePlaySettingsScreen(bool status) {
  // Closing the settings is what resumes the run; getting the focus back does not.
  world().SetTimeScale(status ? 0.f : 1.f);
  RaycastViaStatus(status, {gamePlayScreen});
  SetActive(gamePlaySettingsScreen, status);
  SoundManager::Play(&SoundManager::clickSound);
}

void GameManager::OnFocus(bool focused) {
  // The countdown's screen takes no input, so the pause waits for its end: a player still away
  // then finds the run paused at its start instead of a chef that started without them.
  if (countingDown) {
    // Follows each focus change, so a player who returns before the end of the countdown is not
    // paused.
    awayAtCountdownEnd = !focused;
    return;
  }
  // A time scale of 0 means that an offer, an overlay or game over has stopped the run already.
  if (focused || world().timeScale() == 0 || !IsActive(gamePlayScreen)) return;
  // The countdown and any open overlay have switched the run's screen off already.
  const auto* screen = gamePlayScreen->GetComponent<UiScreen>();
  if (screen && screen->pointerInput) ShowHideGamePlaySettingsScreen(true);
}

void GameManager::ShowHideGameManualScreen(bool status) {
  // Over the open in-run settings, the settings keep the game paused.
  if (!IsActive(gamePlaySettingsScreen)) world().SetTimeScale(status ? 0.f : 1.f);
  RaycastViaStatus(status, {gamePlaySettingsScreen});
  SetActive(gameManualScreen, status);
  SoundManager::Play(&SoundManager::clickSound);
}

// Shared by the three power-up offers: opening stops time and the run's input, closing restores
// both. Rewarded calls it with false after paying out a power-up.
void GameManager::ShowHidePowerupOffer(bool status, const Ref<SceneObject>& screen,
                                       const Ref<SceneObject>& declineButton) {
  world().SetTimeScale(status ? 0.f : 1.f);
  RaycastViaStatus(status, {gamePlayScreen});
  ActivateButtonWithDelay(declineButton);
  if (!status) SetActive(declineButton, false);
  SetActive(screen, status);
}

void GameManager::ShowHideCheeseJetScreen(bool status) { ShowHidePowerupOffer(status, cheeseJetScreen, dontCheeseJetButton); }

void GameManager::ShowHideShieldScreen(bool status) { ShowHidePowerupOffer(status, shieldScreen, dontShieldButton); }

void GameManager::ShowHideWrenchScreen(bool status) { ShowHidePowerupOffer(status, wrenchScreen, dontWrenchButton); }

void GameManager::HideAllButtonsDuringAd() {
  for (auto* b : {&dontCheeseJetButton, &dontShieldButton, &dontWrenchButton, &dontObstacleReviveButton,
                  &dontFallingReviveButton, &backToMainMenuButton})
    SetActive(*b, false);
}

// Shows the button of each screen still open, without the usual 2.5 delay. GiveRewardToTheUser
// calls this last, after a revive or power-up has closed its screen, so the decline button of a
// settled offer is not brought back.
void GameManager::ShowDeclineButtonsAfterAd() {
  const std::pair<Ref<SceneObject>*, Ref<SceneObject>*> pairs[] = {
      {&cheeseJetScreen, &dontCheeseJetButton},          {&shieldScreen, &dontShieldButton},
      {&wrenchScreen, &dontWrenchButton},                {&obstacleReviveScreen, &dontObstacleReviveButton},
      {&fallingReviveScreen, &dontFallingReviveButton}, {&gameOverScreen, &backToMainMenuButton}};
  for (auto [screen, button] : pairs)
    if (IsActive(*screen)) SetActive(*button, true);
}

}  // namespace bv
