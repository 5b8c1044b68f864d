#pragma once

#include "platform/engine/Notification.h"
#include "platform/math/Color.h"

#include <string>

namespace bv {

// What the ad SDK tells about an ad, an error, the SDK itself and a reward.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  double revenue = 0;
};
struct AdErrorInfo {
  int code = 0;
  std::string message;
};
struct SdkConfiguration {
  bool isSuccessfullyInitialized = true;
};
struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// A banner spans the screen's width at its edge, this tall in the UI's reference pixels
// (1080 × 1920): a phone's standard banner. The game's screens keep their controls out of it.
constexpr float kBannerHeight = 150;

// The advertising mediation SDK: one SDK key and user, then banners, interstitials and rewarded
// ads by unit identifier. Notifications are delivered on the main thread only, from a queue
// drained once per frame (FramePump); a handler added while its notification is being
// delivered is called only from the next delivery on. Handlers are held through checked
// handles on their owners (Notification), so they need never be removed.
class AdSdk {
 public:
  virtual ~AdSdk() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  Notification<SdkConfiguration> OnSdkInitializedEvent;

  // Banners: created for a unit at a position (which starts its load), then shown.
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, Color color) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  Notification<std::string, AdInfo> OnBannerAdLoadedEvent;
  Notification<std::string, AdErrorInfo> OnBannerAdLoadFailedEvent;
  Notification<std::string, AdInfo> OnBannerAdClickedEvent;
  Notification<std::string, AdInfo> OnBannerAdRevenuePaidEvent;
  Notification<std::string, AdInfo> OnBannerAdExpandedEvent;
  Notification<std::string, AdInfo> OnBannerAdCollapsedEvent;

  // Interstitials: loaded per unit, shown once each (no placement, no custom data).
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  Notification<std::string, AdInfo> OnInterstitialLoadedEvent;
  Notification<std::string, AdErrorInfo> OnInterstitialLoadFailedEvent;
  Notification<std::string, AdInfo> OnInterstitialDisplayedEvent;
  Notification<std::string, AdErrorInfo, AdInfo> OnInterstitialAdFailedToDisplayEvent;
  Notification<std::string, AdInfo> OnInterstitialClickedEvent;
  Notification<std::string, AdInfo> OnInterstitialHiddenEvent;

  // Rewarded ads: the reward is received when the ad was watched to its end; hidden when closed.
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;
  Notification<std::string, AdInfo> OnRewardedAdLoadedEvent;
  Notification<std::string, AdErrorInfo> OnRewardedAdLoadFailedEvent;
  Notification<std::string, AdInfo> OnRewardedAdDisplayedEvent;
  Notification<std::string, AdInfo> OnRewardedAdClickedEvent;
  Notification<std::string, AdInfo> OnRewardedAdRevenuePaidEvent;
  Notification<std::string, AdInfo> OnRewardedAdHiddenEvent;
  Notification<std::string, AdErrorInfo, AdInfo> OnRewardedAdFailedToDisplayEvent;
  Notification<std::string, AdReward, AdInfo> OnRewardedAdReceivedRewardEvent;

  // The SDK in use: the sandbox network unless the app installs another.
  static AdSdk& Current();
  static void Install(AdSdk* sdk);  // null: back to the sandbox
};

}  // namespace bv
