#pragma once

#include "platform/engine/Behaviour.h"

#include <string>
#include <vector>

namespace bv {

struct AdInfo;
struct AdErrorInfo;

// The banner at the bottom centre. When a banner fails to load it moves on to the next unit of
// the list, without delay or limit, wrapping after the last.
class ADS : public Behaviour {
 public:
  // The banner unit identifiers, from the ads document; empty until it has been applied.
  static std::vector<std::string> bannerAdUnits;

  int currentIndex = 0;  // the unit in use

  // Runs inside the SDK's initialised notification.
  void InitializeBanner();
  void InitializeBannerAds();
  void JumpToNextID();

  void OnBannerAdLoadedEvent(const std::string& unit, const AdInfo& info);
  void OnBannerAdLoadFailedEvent(const std::string& unit, const AdErrorInfo& error);
  void OnBannerAdClickedEvent(const std::string& unit, const AdInfo& info);
  void OnBannerAdRevenuePaidEvent(const std::string& unit, const AdInfo& info);
  void OnBannerAdExpandedEvent(const std::string& unit, const AdInfo& info);
  void OnBannerAdCollapsedEvent(const std::string& unit, const AdInfo& info);

 protected:
  // A scene built after the SDK started takes over the banner notifications (see docs/ads.md).
  void OnCreate() override;

 private:
  void RegisterHandlers();
  // The current unit; empty when there are no units (nothing is asked of the SDK then).
  std::string CurrentUnit() const;

  bool handlersRegistered_ = false;
};

}  // namespace bv
