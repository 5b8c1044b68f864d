#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <initializer_list>

namespace bv {

class SceneObject;

// Runs the play cycle: main menu, Ready-Set-Go countdown, play, revive offers, level complete and
// game over; owns the game time scale and the screens of a run and of the menu's overlays.
class GameManager : public Behaviour {
 public:
  GameManager();

  // The game manager of the current scene; set on creation.
  static GameManager* Instance() { return instance.get(); }
  static Ref<GameManager> instance;
  static int currentInterCounter;   // game overs since the last interstitial
  static int gamesTillInterCounter; // the interstitial frequency (from the ads document)

  Ref<SceneObject> noInternetConnectionScreen, mainMenuScreen, menuSettingsScreen, menuManualScreen;
  Ref<SceneObject> keyInformationScreen, errorScreen, shop, gamePlayScreen, gamePlaySettingsScreen, gameManualScreen;
  Ref<SceneObject> cheeseJetScreen, shieldScreen, wrenchScreen, obstacleReviveScreen, fallingReviveScreen;
  Ref<SceneObject> gameWonScreen, gameOverScreen, backgroundCanvas, ready, set, go;
  Ref<SceneObject> dontCheeseJetButton, dontShieldButton, dontWrenchButton;
  Ref<SceneObject> dontObstacleReviveButton, dontFallingReviveButton, backToMainMenuButton;
  Ref<SceneObject> gameEnvironment, player, ads;

  bool playerDead = false;

  // Play flow.
  void StartGameButtonPressed();
  void Ready();
  void Set();
  void Go();
  void ReadySetGoFinished();
  void ShowObstacleReviveOption();
  void ShowFallingReviveOption();
  void RevivePlayer();
  void LevelCompleteTransition();
  void LevelComplete();
  void GameOver();
  void ExitGame();
  void BackToMainMenu();
  void Freeze(bool freezeState);
  void ActivateButtonWithDelay(Ref<SceneObject> button);

  // Screen operations.
  using Screens = std::initializer_list<Ref<SceneObject>>;
  void ScreenOn(const Screens& screens);
  void ScreenOff(const Screens& screens);
  void RaycastOn(const Screens& screens);
  void RaycastOff(const Screens& screens);
  void RaycastViaStatus(bool status, const Screens& screens);

  // Overlays of the menu and of a run: true shows, false hides.
  void ShowHideMenuSettingsScreen(bool status);
  void ShowHideMenuManualScreen(bool status);
  void ShowHideShop(bool status);
  void ShowHideKeyInformationScreen(bool status);
  void ShowHideErrorScreen(bool status);
  void ShowHideGamePlaySettingsScreen(bool status);
  void ShowHideGameManualScreen(bool status);
  void ShowHideCheeseJetScreen(bool status);
  void ShowHideShieldScreen(bool status);
  void ShowHideWrenchScreen(bool status);
  void HideAllButtonsDuringAd();
  // A rewarded ad ended without its reward: the decline buttons of the open offer screens and
  // the game-over screen's back button come back, so the player is never left without a way on.
  void ShowDeclineButtonsAfterAd();

 protected:
  void OnCreate() override;
  // Losing focus mid-run (the app sent to the background, the window left) opens the in-run
  // settings, which pause the game until the player is back; during the countdown they open as it
  // ends, if the player is still away.
  void OnFocus(bool focused) override;

 private:
  bool countingDown = false;        // from the start button to the end of Ready-Set-Go
  bool awayAtCountdownEnd = false;  // focus was lost during the countdown and has not come back
  void ShowReviveOffer(const Ref<SceneObject>& screen, const Ref<SceneObject>& declineButton);
  void ShowHidePowerupOffer(bool status, const Ref<SceneObject>& screen, const Ref<SceneObject>& declineButton);
};

}  // namespace bv
