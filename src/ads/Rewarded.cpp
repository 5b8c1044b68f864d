#include "ads/Rewarded.h"

#include "ads/AdSdkInitializer.h"
#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/ui/UiButton.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <cmath>

namespace bv {

std::string Rewarded::rewardedAdUnitId_Triple, Rewarded::rewardedAdUnitId_Revive, Rewarded::rewardedAdUnitId_Powerup,
    Rewarded::rewardedAdUnitId_Cheese;
bool Rewarded::tripleADReady = false, Rewarded::reviveADReady = false, Rewarded::powerupADReady = false,
     Rewarded::cheeseADReady = false;
int Rewarded::retryAttempt = 0;
bool Rewarded::reviveWatched = false, Rewarded::reviveAdOnce = true, Rewarded::tripleWatched = false,
     Rewarded::tripleAdOnce = true, Rewarded::powerupWatched = false, Rewarded::cheeseJetWatched = false,
     Rewarded::shieldWatched = false, Rewarded::wrenchWatched = false, Rewarded::keyWatched = false,
     Rewarded::duringAdHideButtons = false, Rewarded::rewardedInitialized = false;

static StaticReset resetStatics([] {
  for (auto* id : {&Rewarded::rewardedAdUnitId_Triple, &Rewarded::rewardedAdUnitId_Revive,
                   &Rewarded::rewardedAdUnitId_Powerup, &Rewarded::rewardedAdUnitId_Cheese})
    id->clear();
  for (auto* flag : {&Rewarded::tripleADReady, &Rewarded::reviveADReady, &Rewarded::powerupADReady,
                     &Rewarded::cheeseADReady, &Rewarded::reviveWatched, &Rewarded::tripleWatched,
                     &Rewarded::powerupWatched, &Rewarded::cheeseJetWatched, &Rewarded::shieldWatched,
                     &Rewarded::wrenchWatched, &Rewarded::keyWatched, &Rewarded::duringAdHideButtons,
                     &Rewarded::rewardedInitialized})
    *flag = false;
  Rewarded::reviveAdOnce = true;
  Rewarded::tripleAdOnce = true;
  Rewarded::retryAttempt = 0;
});

namespace {

constexpr float kShiftedDecline = 150;

void Load(const std::string& unit) {
  if (!unit.empty()) AdSdk::Current().LoadRewardedAd(unit);
}

bool Ready(const std::string& unit) { return !unit.empty() && AdSdk::Current().IsRewardedAdReady(unit); }

void Show(const std::string& unit) {
  if (!unit.empty()) AdSdk::Current().ShowRewardedAd(unit);
}

void PlaceDecline(const Ref<UiButton>& button, bool shifted) {
  if (UiButton* b = button.get()) b->SetAnchoredPosition({shifted ? kShiftedDecline : 0.f, b->anchoredPosition().y});
}

}  // namespace

Rewarded::Rewarded() : Behaviour(kFrame) {
  Operation("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

void Rewarded::OnCreate() {
  if (AdSdkInitializer::sdkInitialized) RegisterHandlers();
}

void Rewarded::RegisterHandlers() {
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  AdSdk& sdk = AdSdk::Current();
  sdk.OnRewardedAdLoadedEvent.Add(*this, [](const std::string&, const AdInfo&) { retryAttempt = 0; });
  sdk.OnRewardedAdLoadFailedEvent.Add(*this, [this](const std::string&, const AdErrorInfo&) {
    retryAttempt++;
    double retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    Invoke("LoadRewardedAd", static_cast<float>(retryDelay));
  });
  sdk.OnRewardedAdDisplayedEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdClickedEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdRevenuePaidEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdHiddenEvent.Add(*this, [this](const std::string&, const AdInfo&) {
    // A reward, when earned, arrives before the ad is hidden; anything still pending now was
    // closed before its end.
    EndPendingWithoutReward();
    LoadRewardedAd();
  });
  sdk.OnRewardedAdFailedToDisplayEvent.Add(
      *this, [this](const std::string&, const AdErrorInfo&, const AdInfo&) { DontGiveRewardAdFailed(); });
  sdk.OnRewardedAdReceivedRewardEvent.Add(
      *this, [this](const std::string&, const AdReward&, const AdInfo&) { GiveRewardToTheUser(); });
}

void Rewarded::InitializeRewarded() {
  RegisterHandlers();
  LoadRewardedAd();
  rewardedInitialized = true;
}

void Rewarded::LoadRewardedAd() {
  Load(rewardedAdUnitId_Triple);
  Load(rewardedAdUnitId_Revive);
  Load(rewardedAdUnitId_Powerup);
  Load(rewardedAdUnitId_Cheese);
}

void Rewarded::OnFirstFrame() {
  reviveAdOnce = true;
  tripleAdOnce = true;
  reviveWatched = tripleWatched = powerupWatched = cheeseJetWatched = shieldWatched = wrenchWatched = keyWatched =
      duringAdHideButtons = false;
}

void Rewarded::OnFrame() {
  if (rewardedInitialized) {
    tripleADReady = Ready(rewardedAdUnitId_Triple);
    reviveADReady = Ready(rewardedAdUnitId_Revive);
    powerupADReady = Ready(rewardedAdUnitId_Powerup);
    cheeseADReady = Ready(rewardedAdUnitId_Cheese);
  }
  IfAdReadyShowAdButton();
}

void Rewarded::IfAdReadyShowAdButton() {
  bool revive = !reviveWatched && reviveAdOnce && reviveADReady;
  SetActive(obstacleReviveButton, revive);
  SetActive(fallingReviveButton, revive);
  PlaceDecline(dontObstacleReviveButton, revive);
  PlaceDecline(dontFallingReviveButton, revive);

  PointSystem* points = PointSystem::Instance();
  bool triple = !tripleWatched && tripleAdOnce && tripleADReady && points && points->duringCheese > 0;
  SetActive(gameOverWatchAdText, triple);
  SetActive(tripleButton, triple);
  SetActive(noThanksButton, triple);
  SetActive(backToMenu, !triple && !duringAdHideButtons);

  bool powerup = !powerupWatched && powerupADReady;
  for (auto& b : powerupActivateButtons) SetActive(b, powerup);
  for (auto& b : dontPowerupButtons) PlaceDecline(b, powerup);

  SetActive(buyCheeseItem, !keyWatched && cheeseADReady);
}

void Rewarded::ReviveButtonPressed() {
  reviveWatched = true;
  PlayRewardedAd();
}
void Rewarded::TripleButtonPressed() {
  tripleWatched = true;
  PlayRewardedAd();
}
void Rewarded::CheeseJetButtonPressed() {
  powerupWatched = cheeseJetWatched = true;
  PlayRewardedAd();
}
void Rewarded::ShieldButtonPressed() {
  powerupWatched = shieldWatched = true;
  PlayRewardedAd();
}
void Rewarded::WrenchButtonPressed() {
  powerupWatched = wrenchWatched = true;
  PlayRewardedAd();
}
void Rewarded::BuyKeyButtonPressed() {
  keyWatched = true;
  PlayRewardedAd();
}

void Rewarded::PlayRewardedAd() {
  duringAdHideButtons = true;
  if (tripleWatched) Show(rewardedAdUnitId_Triple);
  if (reviveWatched) Show(rewardedAdUnitId_Revive);
  if (powerupWatched) Show(rewardedAdUnitId_Powerup);
  if (keyWatched) Show(rewardedAdUnitId_Cheese);
}

void Rewarded::GiveRewardToTheUser() {
  if (!gameManager) gameManager = world().FindByName("GameManager");
  if (!powerupManager) powerupManager = world().FindByName("PowerupManager");
  saveData = SaveSystem::Load();
  saveData.rvWatched++;
  SaveSystem::Save(saveData);
  duringAdHideButtons = false;

  auto* gm = ComponentOf<GameManager>(gameManager);
  auto* powerups = ComponentOf<PowerupManager>(powerupManager);
  if (reviveWatched) {
    reviveWatched = false;
    reviveAdOnce = false;
    if (gm) gm->RevivePlayer();
  }
  if (tripleWatched) {
    tripleWatched = false;
    tripleAdOnce = false;
    if (auto* points = ComponentOf<PointSystem>(gameManager)) points->PointSystemTriplePoints();
  }
  if (cheeseJetWatched) {
    cheeseJetWatched = powerupWatched = false;
    if (powerups) powerups->ActivateCheeseJet();
    if (gm) gm->ShowHideCheeseJetScreen(false);
  }
  if (shieldWatched) {
    shieldWatched = powerupWatched = false;
    if (powerups) powerups->ActivateShield();
    if (gm) gm->ShowHideShieldScreen(false);
  }
  if (wrenchWatched) {
    wrenchWatched = powerupWatched = false;
    if (powerups) powerups->ActivateWrench();
    if (gm) gm->ShowHideWrenchScreen(false);
  }
  if (keyWatched) {
    keyWatched = false;
    if (auto* points = ComponentOf<PointSystem>(gameManager)) points->RewardRewardedCheese();
  }
}

void Rewarded::DontGiveRewardAdFailed() {
  duringAdHideButtons = false;
  if (reviveWatched) {
    reviveWatched = false;
    Load(rewardedAdUnitId_Revive);
  }
  if (tripleWatched) {
    tripleWatched = false;
    Load(rewardedAdUnitId_Triple);
  }
  for (bool* kind : {&cheeseJetWatched, &shieldWatched, &wrenchWatched}) {
    if (*kind) {
      *kind = powerupWatched = false;
      Load(rewardedAdUnitId_Powerup);
    }
  }
  if (keyWatched) {
    keyWatched = false;
    Load(rewardedAdUnitId_Cheese);
  }
  LoadRewardedAd();
  if (auto* gm = GameManager::Instance()) gm->ShowDeclineButtonsAfterAd();
}

void Rewarded::EndPendingWithoutReward() {
  if (!(reviveWatched || tripleWatched || powerupWatched || keyWatched)) return;
  reviveWatched = tripleWatched = powerupWatched = cheeseJetWatched = shieldWatched = wrenchWatched = keyWatched =
      duringAdHideButtons = false;
  if (auto* gm = GameManager::Instance()) gm->ShowDeclineButtonsAfterAd();
}

}  // namespace bv
