#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace bv {

struct AdInfo;
struct AdErrorInfo;

// Keeps one full-screen interstitial loaded from the ads document's units, rotating to the next
// unit when loading (after a back-off of 2, 4, ... 64 s of game time) or showing fails, and
// shows one when the game flow asks.
class Interstitial : public Behaviour {
 public:
  Interstitial();

  static Interstitial* Instance() { return instance.get(); }
  static Ref<Interstitial> instance;
  // The ad units, from the ads document; empty until it has arrived.
  static std::vector<std::string> interAdUnits;

  int currentIndex = 0;  // the unit that is loaded and tested for readiness

  // Registers the handlers and loads the current unit; the SDK start-up calls it.
  void InitializeInter();
  void JumpToNextID();
  // Shows the first ready unit in list order; asks the others to load. Nothing without units.
  void ShowInter();
  // Whether the current unit is ready; a plain no while there are no units.
  bool IsInterReady() const;

  void OnInterstitialLoadedEvent(const std::string& unit, const AdInfo& info);
  void OnInterstitialLoadFailedEvent(const std::string& unit, const AdErrorInfo& error);
  void OnInterstitialDisplayedEvent(const std::string& unit, const AdInfo& info);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const AdErrorInfo& error, const AdInfo& info);
  void OnInterstitialClickedEvent(const std::string& unit, const AdInfo& info);
  void OnInterstitialHiddenEvent(const std::string& unit, const AdInfo& info);

  int retryAttemptForTest() const { return retryAttempt; }

 protected:
  // A scene built after the SDK started takes over the notifications at once (see docs/ads.md).
  void OnCreate() override;

 private:
  void RegisterHandlers();
  std::string CurrentUnit() const;

  int retryAttempt = 0;
  bool handlersRegistered_ = false;
};

}  // namespace bv
