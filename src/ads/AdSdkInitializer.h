#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// Starts the ad SDK once per process and, each time the SDK reports that it is initialised,
// starts the banner, the interstitial and the rewarded ads of its own object, in that order.
class AdSdkInitializer : public Behaviour {
 public:
  // True until this process has given the SDK its key and initialised it.
  static bool initializeAdSdkOnce;
  // Set when the SDK has reported that it is initialised. The ad components of a scene built
  // later take over the SDK's notifications on their creation (see docs/ads.md).
  static bool sdkInitialized;

  // Called when the consent SDK has loaded or reported an error.
  void InitializeAdSdk();
};

}  // namespace bv
