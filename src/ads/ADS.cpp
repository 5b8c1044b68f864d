/*
 * Drives a bottom-centre banner from a static list of units and one index, with CurrentUnit
 * picking the unit that is passed to the SDK. InitializeBanner creates the banner, registers the
 * notification handlers and then shows it; OnCreate registers the handlers alone when the SDK is
 * already up. From then on a failed load moves the index, through JumpToNextID, while the other
 * banner notifications do nothing.
 */
#include "ads/ADS.h"

#include "ads/AdSdkInitializer.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/StaticReset.h"

namespace bv {

std::vector<std::string> ADS::bannerAdUnits;

static StaticReset resetStatics([] { ADS::bannerAdUnits.clear(); });

std::string ADS::CurrentUnit() const {
  // Index 0 on an empty list is caught by the second test (0 >= 0), so callers get an empty string
  // instead of reading past the end.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(bannerAdUnits.size())) return {};
  return bannerAdUnits[static_cast<size_t>(currentIndex)];
}

void ADS::InitializeBanner() {
  AdSdk& sdk = AdSdk::Current();
  // Registered during the delivery, so these two run only if the SDK initialises again.
  sdk.OnSdkInitializedEvent.Add(*this, [this](const SdkConfiguration&) {
    std::string unit = CurrentUnit();
    if (unit.empty()) return;
    AdSdk& s = AdSdk::Current();
    s.CreateBanner(unit, BannerPosition::BottomCenter);
    s.SetBannerBackgroundColor(unit, Color{0, 0, 0, 1});
    s.ShowBanner(unit);
  });
  InitializeBannerAds();
  sdk.OnSdkInitializedEvent.Add(*this, [this](const SdkConfiguration&) {
    std::string unit = CurrentUnit();
    if (unit.empty()) return;
    AdSdk& s = AdSdk::Current();
    s.SetBannerExtraParameter(unit, "adaptive_banner", "true");
    s.SetBannerBackgroundColor(unit, Color{0, 0, 0, 0});
  });
  // Comes after InitializeBannerAds, which has created the banner that is shown here.
  if (std::string unit = CurrentUnit(); !unit.empty()) sdk.ShowBanner(unit);
}

void ADS::OnCreate() {
  if (AdSdkInitializer::sdkInitialized) RegisterHandlers();
}

void ADS::InitializeBannerAds() {
  if (std::string unit = CurrentUnit(); !unit.empty()) AdSdk::Current().CreateBanner(unit, BannerPosition::BottomCenter);
  RegisterHandlers();
}

void ADS::RegisterHandlers() {
  // OnCreate and InitializeBannerAds can both get here on one object; a second set of handlers
  // would make one failed load advance two units.
  if (handlersRegistered_) return;
  handlersRegistered_ = true;
  AdSdk& sdk = AdSdk::Current();
  sdk.OnBannerAdLoadedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnBannerAdLoadedEvent(u, i); });
  sdk.OnBannerAdLoadFailedEvent.Add(*this, [this](const std::string& u, const AdErrorInfo& e) { OnBannerAdLoadFailedEvent(u, e); });
  sdk.OnBannerAdClickedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnBannerAdClickedEvent(u, i); });
  sdk.OnBannerAdRevenuePaidEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnBannerAdRevenuePaidEvent(u, i); });
  sdk.OnBannerAdExpandedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnBannerAdExpandedEvent(u, i); });
  sdk.OnBannerAdCollapsedEvent.Add(*this, [this](const std::string& u, const AdInfo& i) { OnBannerAdCollapsedEvent(u, i); });
}

void ADS::JumpToNextID() {
  if (bannerAdUnits.empty()) return;
  currentIndex = currentIndex + 1;
  // With three units the index runs 0, 1, 2, 0; with one it stays 0 and the same unit is shown
  // again.
  if (currentIndex >= static_cast<int>(bannerAdUnits.size())) currentIndex = 0;
  AdSdk::Current().ShowBanner(CurrentUnit());
}

void ADS::OnBannerAdLoadFailedEvent(const std::string&, const AdErrorInfo&) { JumpToNextID(); }

void ADS::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {}
void ADS::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {}
void ADS::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
void ADS::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) {}
void ADS::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) {}

}  // namespace bv
