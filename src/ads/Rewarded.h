#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace bv {

class SceneObject;
class UiButton;

// Rewarded advertisements and their six rewards: revive, triple cheese, CheeseJet, Shield,
// Wrench and 200 cheese. Keeps four units loaded, shows each offer button only while its unit
// is ready and the offer is still open in this run, plays the ad for a pressed button and
// grants the reward when the SDK reports it earned.
class Rewarded : public Behaviour {
 public:
  Rewarded();

  // The four units (from the ads document) and whether each is ready.
  static std::string rewardedAdUnitId_Triple, rewardedAdUnitId_Revive, rewardedAdUnitId_Powerup,
      rewardedAdUnitId_Cheese;
  static bool tripleADReady, reviveADReady, powerupADReady, cheeseADReady;
  // Consecutive failed loads of any unit.
  static int retryAttempt;
  // Pending outcomes and once-per-run offers; they outlive scene loads, the per-run ones are
  // reset on the component's first frame.
  static bool reviveWatched, reviveAdOnce, tripleWatched, tripleAdOnce, powerupWatched, cheeseJetWatched,
      shieldWatched, wrenchWatched, keyWatched, duringAdHideButtons, rewardedInitialized;
  // A rewarded ad of ours is on screen: a scene reload keeps its pending offer, so that the reward
  // still reaches the player.
  static bool adOnShow;
  // Unscaled time at which an ad closed without its reward, while a late reward may still come
  // (an SDK may send it after the hidden notification); negative when none is awaited.
  static double closedUnrewardedAt;
  // The run a pending revive, triple or power-up was for ended with a reload during its ad.
  static bool runEnded;
  // The cheese of the run a pending triple belongs to, kept at the press.
  static int tripleRunCheese;
  // How long after a close without the reward a late reward is still paid.
  static constexpr double kLateRewardWait = 0.5;

  Ref<SceneObject> obstacleReviveButton, fallingReviveButton;
  Ref<UiButton> dontObstacleReviveButton, dontFallingReviveButton;
  Ref<SceneObject> tripleButton, gameOverWatchAdText, noThanksButton, backToMenu;
  std::vector<Ref<SceneObject>> powerupActivateButtons;
  std::vector<Ref<UiButton>> dontPowerupButtons;
  Ref<SceneObject> buyCheeseItem;
  Ref<SceneObject> gameManager, powerupManager;
  SaveData saveData;

  void InitializeRewarded();
  void ReviveButtonPressed();
  void TripleButtonPressed();
  void CheeseJetButtonPressed();
  void ShieldButtonPressed();
  void WrenchButtonPressed();
  void BuyKeyButtonPressed();
  void PlayRewardedAd();
  void LoadRewardedAd();
  void IfAdReadyShowAdButton();
  void GiveRewardToTheUser();
  void DontGiveRewardAdFailed();

 protected:
  // A scene built after the SDK started takes over the notifications (see docs/ads.md).
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void RegisterHandlers();
  // The ad ended without its reward: the pending offer goes back to idle (see docs/ads.md).
  void EndPendingWithoutReward();

  bool handlersRegistered_ = false;
};

}  // namespace bv
