/*
 * Runs the load, show and reload cycle of interstitials over a static list of units.
 * InitializeInter, or OnCreate in a scene built after the SDK came up, registers the handlers and
 * requests the current unit. A failed load leads to a delayed JumpToNextID, a failed display to an
 * immediate one, and a hidden ad to a fresh load. IsInterReady looks at the current unit alone,
 * while ShowInter searches the list.
 */
#include "ads/Interstitial.h"

#include "ads/AdSdkInitializer.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/StaticReset.h"

#include <algorithm>
#include <cmath>

namespace bv {

Ref<Interstitial> Interstitial::instance;
std::vector<std::string> Interstitial::interAdUnits;

static StaticReset resetStatics([] {
  Interstitial::instance = nullptr;
  Interstitial::interAdUnits.clear();
});

// Invoke refers to the operation by this name, so it must match the string in
// OnInterstitialLoadFailedEvent.
Interstitial::Interstitial() { Operation("JumpToNextID", [this] { JumpToNextID(); }); }

void Interstitial::OnCreate() {
  instance = this;
  // Before the SDK is up there is nothing to take over; InitializeInter registers and loads later.
  if (!AdSdkInitializer::sdkInitialized) return;
  RegisterHandlers();
  // A retry still waiting in the old scene ended with it (its back-off counts game time, which a
  // paused screen stops): load the current unit again unless it is loaded.
  AdSdk& sdk = AdSdk::Current();
  if (std::string unit = CurrentUnit(); !unit.empty() && !sdk.IsInterstitialReady(unit)) sdk.LoadInterstitial(unit);
}

std::string Interstitial::CurrentUnit() const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(interAdUnits.size())) return {};
  return interAdUnits[static_cast<size_t>(currentIndex)];
}

void Interstitial::RegisterHandlers() {
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  AdSdk& sdk = AdSdk::Current();
  sdk.OnInterstitialLoadedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnInterstitialLoadedEvent(u, i); });
  sdk.OnInterstitialLoadFailedEvent.Add(*this, [this](const std::string& u, const AdErrorInfo& e) { OnInterstitialLoadFailedEvent(u, e); });
  sdk.OnInterstitialDisplayedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnInterstitialDisplayedEvent(u, i); });
  sdk.OnInterstitialClickedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnInterstitialClickedEvent(u, i); });
  sdk.OnInterstitialHiddenEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnInterstitialHiddenEvent(u, i); });
  sdk.OnInterstitialAdFailedToDisplayEvent.Add(
      *this, [this](const std::string& u, const AdErrorInfo& e, const AdInfo& i) { OnInterstitialAdFailedToDisplayEvent(u, e, i); });
}

void Interstitial::InitializeInter() {
  RegisterHandlers();
  if (std::string unit = CurrentUnit(); !unit.empty()) AdSdk::Current().LoadInterstitial(unit);
}

// After a success the next failure starts again at the 2 s delay.
void Interstitial::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) { retryAttempt = 0; }

void Interstitial::OnInterstitialLoadFailedEvent(const std::string&, const AdErrorInfo&) {
  retryAttempt++;
  // The count is raised first, so the first failure waits 2^1 = 2 s and the sixth 2^6 = 64 s; the
  // cap of 6 keeps later ones at 64 s.
  double retryDelay = std::pow(2.0, std::min(6, retryAttempt));
  Invoke("JumpToNextID", static_cast<float>(retryDelay));
}

void Interstitial::JumpToNextID() {
  if (interAdUnits.empty()) return;
  currentIndex = currentIndex + 1;
  // With a single unit the index returns to 0 and that unit is requested again.
  if (currentIndex >= static_cast<int>(interAdUnits.size())) currentIndex = 0;
  AdSdk::Current().LoadInterstitial(CurrentUnit());
}

void Interstitial::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
  JumpToNextID();
}

// After a show the unit is used up; loading it again at once keeps the next game over served
// (see docs/ads.md).
void Interstitial::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
  if (std::string unit = CurrentUnit(); !unit.empty()) AdSdk::Current().LoadInterstitial(unit);
}

void Interstitial::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {}
void Interstitial::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}

bool Interstitial::IsInterReady() const {
  std::string unit = CurrentUnit();
  return !unit.empty() && AdSdk::Current().IsInterstitialReady(unit);
}

void Interstitial::ShowInter() {
  AdSdk& sdk = AdSdk::Current();
  // With units A, B, C and only B ready, A is asked to load, B is shown and C is left alone; with
  // none ready, all three are asked to load and nothing shows.
  for (const std::string& unit : interAdUnits) {
    if (sdk.IsInterstitialReady(unit)) {
      sdk.ShowInterstitial(unit);
      return;
    }
    sdk.LoadInterstitial(unit);
  }
}

}  // namespace bv
