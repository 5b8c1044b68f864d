/*
 * Carries a rewarded ad from the button press to the payout. A press handler sets a pending flag
 * and PlayRewardedAd shows the matching unit; the SDK's events then pay through
 * GiveRewardToTheUser, cancel through DontGiveRewardAdFailed, or start a short wait that OnFrame
 * closes with EndPendingWithoutReward. The pending flags are static, so they survive a scene
 * reload, and OnFirstFrame decides whether they are kept or cleared. Handlers have to be
 * registered before units are loaded, which is why OnCreate and InitializeRewarded both start with
 * RegisterHandlers.
 */
#include "ads/Rewarded.h"

#include "ads/AdSdkInitializer.h"
#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/math/IntMath.h"
#include "platform/ui/UiButton.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace bv {

std::string Rewarded::rewardedAdUnitId_Triple, Rewarded::rewardedAdUnitId_Revive, Rewarded::rewardedAdUnitId_Powerup,
    Rewarded::rewardedAdUnitId_Cheese;
bool Rewarded::tripleADReady = false, Rewarded::reviveADReady = false, Rewarded::powerupADReady = false,
     Rewarded::cheeseADReady = false;
int Rewarded::retryAttempt = 0;
bool Rewarded::reviveWatched = false, Rewarded::reviveAdOnce = true, Rewarded::tripleWatched = false,
     Rewarded::tripleAdOnce = true, Rewarded::powerupWatched = false, Rewarded::cheeseJetWatched = false,
     Rewarded::shieldWatched = false, Rewarded::wrenchWatched = false, Rewarded::keyWatched = false,
     Rewarded::duringAdHideButtons = false, Rewarded::rewardedInitialized = false, Rewarded::adOnShow = false,
     Rewarded::runEnded = false;
double Rewarded::closedUnrewardedAt = -1;
int Rewarded::tripleRunCheese = 0;

// Puts every static back to its initial value above, so a static added there needs a line here
// too. The two once-per-run flags are kept out of the loop because their idle value is true.
static StaticReset resetStatics([] {
  for (auto* id : {&Rewarded::rewardedAdUnitId_Triple, &Rewarded::rewardedAdUnitId_Revive,
                   &Rewarded::rewardedAdUnitId_Powerup, &Rewarded::rewardedAdUnitId_Cheese})
    id->clear();
  for (auto* flag : {&Rewarded::tripleADReady, &Rewarded::reviveADReady, &Rewarded::powerupADReady,
                     &Rewarded::cheeseADReady, &Rewarded::reviveWatched, &Rewarded::tripleWatched,
                     &Rewarded::powerupWatched, &Rewarded::cheeseJetWatched, &Rewarded::shieldWatched,
                     &Rewarded::wrenchWatched, &Rewarded::keyWatched, &Rewarded::duringAdHideButtons,
                     &Rewarded::rewardedInitialized, &Rewarded::adOnShow, &Rewarded::runEnded})
    *flag = false;
  Rewarded::closedUnrewardedAt = -1;
  Rewarded::tripleRunCheese = 0;
  Rewarded::reviveAdOnce = true;
  Rewarded::tripleAdOnce = true;
  Rewarded::retryAttempt = 0;
});

namespace {

constexpr float kShiftedDecline = 150;

// A unit with an empty id is skipped, so the SDK is not asked to load it.
void Load(const std::string& unit) {
  if (!unit.empty()) AdSdk::Current().LoadRewardedAd(unit);
}

bool Ready(const std::string& unit) { return !unit.empty() && AdSdk::Current().IsRewardedAdReady(unit); }

// The result tells that a show was requested, not that the ad appeared: a failure to display
// arrives later through its own event.
bool Show(const std::string& unit) {
  if (unit.empty()) return false;
  AdSdk::Current().ShowRewardedAd(unit);
  return true;
}

void LoadIfNotReady(const std::string& unit) {
  if (!unit.empty() && !AdSdk::Current().IsRewardedAdReady(unit)) AdSdk::Current().LoadRewardedAd(unit);
}

// Moves the button sideways to make room for the ad button and back to 0 when that one is hidden;
// the height stays as laid out.
void PlaceDecline(const Ref<UiButton>& button, bool shifted) {
  if (UiButton* b = button.get()) b->SetAnchoredPosition({shifted ? kShiftedDecline : 0.f, b->anchoredPosition().y});
}

}  // namespace

Rewarded::Rewarded() : Behaviour(kFrame) {
  // Invoke in the load-failed handler finds the method by this name, so the two strings must stay
  // equal.
  Operation("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

void Rewarded::OnCreate() {
  // Before the SDK has started there is nothing to load with; InitializeRewarded then does the
  // registration and the first load.
  if (!AdSdkInitializer::sdkInitialized) return;
  RegisterHandlers();
  // Retries still waiting in the old scene ended with it: load again whatever is not loaded.
  for (auto* unit : {&rewardedAdUnitId_Triple, &rewardedAdUnitId_Revive, &rewardedAdUnitId_Powerup,
                     &rewardedAdUnitId_Cheese})
    LoadIfNotReady(*unit);
}

void Rewarded::RegisterHandlers() {
  // OnCreate and InitializeRewarded can both get here on the same component. A second set of
  // handlers would count each failed load twice. The flag belongs to the instance, so the
  // component of a new scene registers its own.
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  AdSdk& sdk = AdSdk::Current();
  // One counter serves all units, so a successful load of one also shortens the next retry of the
  // others.
  sdk.OnRewardedAdLoadedEvent.Add(*this, [](const std::string&, const AdInfo&) { retryAttempt = 0; });
  sdk.OnRewardedAdLoadFailedEvent.Add(*this, [this](const std::string&, const AdErrorInfo&) {
    retryAttempt++;
    // The delay doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, 64,
    // then 64 again. The increment comes first, so the first retry waits 2 and not 1.
    double retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    // The retry asks for all four units, not just the one that failed.
    Invoke("LoadRewardedAd", static_cast<float>(retryDelay));
  });
  sdk.OnRewardedAdDisplayedEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdClickedEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdRevenuePaidEvent.Add(*this, [](const std::string&, const AdInfo&) {});
  sdk.OnRewardedAdHiddenEvent.Add(*this, [this](const std::string&, const AdInfo&) {
    // Anything still pending was closed before its end, unless its reward comes late: the offer
    // waits a moment for it before it goes back to idle (OnFrame).
    adOnShow = false;
    // If the reward came before the close, GiveRewardToTheUser has cleared these flags already and
    // no wait starts. The single power-up flags need no test, as powerupWatched is set together
    // with them. Unscaled time is used because an offer holds the time scale at 0.
    if (reviveWatched || tripleWatched || powerupWatched || keyWatched) closedUnrewardedAt = world().time().unscaledTime;
    LoadRewardedAd();
  });
  sdk.OnRewardedAdFailedToDisplayEvent.Add(*this, [this](const std::string&, const AdErrorInfo&, const AdInfo&) {
    adOnShow = false;
    DontGiveRewardAdFailed();
  });
  sdk.OnRewardedAdReceivedRewardEvent.Add(
      *this, [this](const std::string&, const AdReward&, const AdInfo&) { GiveRewardToTheUser(); });
}

// rewardedInitialized is what lets OnFrame ask the SDK about readiness; until it is set, the ready
// flags are left as they are.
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
  // With an ad still showing or a late reward awaited, the pending flags must survive the reload,
  // or the reward would find nothing to pay. The once-per-run flags are reset before this check,
  // so the new run gets its offers either way.
  if (adOnShow || closedUnrewardedAt >= 0) {
    // A pending keyWatched is left out because its reward does not depend on a run. The old value
    // is kept in the expression so that a second reload during the same ad cannot undo the mark.
    runEnded = runEnded || reviveWatched || tripleWatched || powerupWatched;
    return;
  }
  reviveWatched = tripleWatched = powerupWatched = cheeseJetWatched = shieldWatched = wrenchWatched = keyWatched =
      duringAdHideButtons = false;
}

void Rewarded::OnFrame() {
  // A negative time means no wait is running. For an ad closed at 12.0 the offer is given up in
  // the first frame at or after 12.5. This comes before the buttons are updated, so the offer can
  // reappear in the same frame.
  if (closedUnrewardedAt >= 0 && world().time().unscaledTime - closedUnrewardedAt >= kLateRewardWait)
    EndPendingWithoutReward();
  if (rewardedInitialized) {
    tripleADReady = Ready(rewardedAdUnitId_Triple);
    reviveADReady = Ready(rewardedAdUnitId_Revive);
    powerupADReady = Ready(rewardedAdUnitId_Powerup);
    cheeseADReady = Ready(rewardedAdUnitId_Cheese);
  }
  IfAdReadyShowAdButton();
}

void Rewarded::IfAdReadyShowAdButton() {
  // reviveWatched hides the offer while its ad is pending, reviveAdOnce hides it once the revive
  // has been used in this run.
  bool revive = !reviveWatched && reviveAdOnce && reviveADReady;
  SetActive(obstacleReviveButton, revive);
  SetActive(fallingReviveButton, revive);
  PlaceDecline(dontObstacleReviveButton, revive);
  PlaceDecline(dontFallingReviveButton, revive);

  PointSystem* points = PointSystem::Instance();
  // Without cheese in this run there is nothing to triple, so the offer stays hidden.
  bool triple = !tripleWatched && tripleAdOnce && tripleADReady && points && points->duringCheese > 0;
  SetActive(gameOverWatchAdText, triple);
  SetActive(tripleButton, triple);
  SetActive(noThanksButton, triple);
  // While the triple is offered, noThanksButton stands in for the way back; during an ad neither
  // is wanted.
  SetActive(backToMenu, !triple && !duringAdHideButtons);

  // Power-ups have no once-per-run flag, so their offer returns as soon as the pending one is
  // settled and a unit is ready.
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
  // Both flags are needed: powerupWatched selects the ad unit and hides the offers, the specific
  // flag selects what GiveRewardToTheUser activates.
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

// Expects the press handler to have set its pending flag, since the flags alone decide which unit
// is shown.
void Rewarded::PlayRewardedAd() {
  duringAdHideButtons = true;
  bool shown = false;
  if (tripleWatched) {
    PointSystem* points = PointSystem::Instance();
    // Kept now because a reload during the ad replaces the run's point system, and the triple is
    // then paid from this number.
    tripleRunCheese = points ? points->duringCheese : 0;
    // Show stands on the left of the || on purpose: the other way round, an earlier success would
    // skip the call.
    shown = Show(rewardedAdUnitId_Triple) || shown;
  }
  if (reviveWatched) shown = Show(rewardedAdUnitId_Revive) || shown;
  if (powerupWatched) shown = Show(rewardedAdUnitId_Powerup) || shown;
  if (keyWatched) shown = Show(rewardedAdUnitId_Cheese) || shown;
  adOnShow = adOnShow || shown;
}

void Rewarded::GiveRewardToTheUser() {
  // Ends the wait for a late reward, so OnFrame does not cancel what is being paid here.
  closedUnrewardedAt = -1;
  // The game manager of a scene still waiting for the network is inactive, and still pays.
  if (!gameManager) gameManager = world().FindByName("GameManager", true);
  if (!powerupManager) powerupManager = world().FindByName("PowerupManager", true);
  // A reload while the ad showed ended the run a revive or a power-up was for, so those cannot be
  // given; a triple is paid from the run's cheese kept at the press, the 200 cheese needs no run.
  const bool runOn = !runEnded;
  // The mark applies to this one ad; left set, it would void the next revive or power-up.
  runEnded = false;
  const bool revive = reviveWatched && runOn, powerup = powerupWatched && runOn;
  if (revive || tripleWatched || powerup || keyWatched) {
    // Loaded right before the change, so that saving does not write an old copy over what was
    // stored since. AttributionEventDetector sends this count along with its events.
    saveData = SaveSystem::Load();
    saveData.rvWatched++;
    SaveSystem::Save(saveData);
  } else {
    log::Info("Rewarded ad finished with nothing left to reward");
  }
  duringAdHideButtons = false;

  auto* gm = ComponentOf<GameManager>(gameManager);
  auto* powerups = ComponentOf<PowerupManager>(powerupManager);
  auto* points = ComponentOf<PointSystem>(gameManager);
  // The once-per-run offers are used up only in the run they were for.
  if (reviveWatched) {
    reviveWatched = false;
    if (revive) {
      // From now on ShowReviveOffer goes straight to game over in this run.
      reviveAdOnce = false;
      if (gm) gm->RevivePlayer();
    }
  }
  if (tripleWatched) {
    tripleWatched = false;
    if (runOn) {
      tripleAdOnce = false;
      if (points) points->PointSystemTriplePoints();
    } else {
      // Game over credited the run's cheese once already; two more make three.
      saveData = SaveSystem::Load();
      // With 40 cheese kept at the press, game over has added 40 and this adds 80, 120 in total.
      // The sum is made in 64 bits, where it cannot overflow, and then wrapped to the 32 bits of
      // the record.
      saveData.totalCheese = WrapToInt32(std::int64_t{saveData.totalCheese} + 2 * std::int64_t{tripleRunCheese});
      SaveSystem::Save(saveData);
    }
  }
  // Each row ties a pending flag to the power-up it activates and the offer screen it closes.
  const std::tuple<bool*, void (PowerupManager::*)(), void (GameManager::*)(bool)> kinds[] = {
      {&cheeseJetWatched, &PowerupManager::ActivateCheeseJet, &GameManager::ShowHideCheeseJetScreen},
      {&shieldWatched, &PowerupManager::ActivateShield, &GameManager::ShowHideShieldScreen},
      {&wrenchWatched, &PowerupManager::ActivateWrench, &GameManager::ShowHideWrenchScreen}};
  for (auto [watched, activate, closeOffer] : kinds) {
    if (!*watched) continue;
    *watched = powerupWatched = false;
    // The flags are cleared even when the run is over, so a lost power-up does not stay pending.
    if (!powerup) continue;
    if (powerups) (powerups->*activate)();
    // Closing the offer also sets the time scale back to 1 and returns input to the run.
    if (gm) (gm->*closeOffer)(false);
  }
  if (keyWatched) {
    keyWatched = false;
    if (points) points->RewardRewardedCheese();
  }
  // The game-over screen's way back, hidden while the ad showed, comes back.
  if (auto* current = GameManager::Instance()) current->ShowDeclineButtonsAfterAd();
}

// Drops the pending offer without touching the once-per-run flags, so the player can take it again
// when a unit is ready.
void Rewarded::DontGiveRewardAdFailed() {
  duringAdHideButtons = false;
  closedUnrewardedAt = -1;
  runEnded = false;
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

// Loads nothing, as the hidden event that started the wait has requested the units already.
void Rewarded::EndPendingWithoutReward() {
  // Cleared before the early return below, otherwise OnFrame would call this again in each frame.
  closedUnrewardedAt = -1;
  runEnded = false;
  if (!(reviveWatched || tripleWatched || powerupWatched || keyWatched)) return;
  reviveWatched = tripleWatched = powerupWatched = cheeseJetWatched = shieldWatched = wrenchWatched = keyWatched =
      duringAdHideButtons = false;
  if (auto* gm = GameManager::Instance()) gm->ShowDeclineButtonsAfterAd();
}

}  // namespace bv
