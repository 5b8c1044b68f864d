/*
 * Starts the ad SDK behind a static flag, then waits for its initialised event to start whichever
 * ad components sit on the same object.
 */
#include "ads/AdSdkInitializer.h"

#include "ads/ADS.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "platform/ads/AdSdk.h"
#include "platform/config/Settings.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"

namespace bv {

bool AdSdkInitializer::initializeAdSdkOnce = true;
bool AdSdkInitializer::sdkInitialized = false;

static StaticReset resetStatics([] {
  AdSdkInitializer::initializeAdSdkOnce = true;
  AdSdkInitializer::sdkInitialized = false;
});

void AdSdkInitializer::InitializeAdSdk() {
  AdSdk& sdk = AdSdk::Current();
  // Cleared before the SDK is called; later calls, even from another instance, skip the key and
  // the start but still add the handler below.
  if (initializeAdSdkOnce) {
    initializeAdSdkOnce = false;
    sdk.SetSdkKey(Settings::Current().adSdkKey);
    sdk.SetUserId("USER_ID");
    sdk.InitializeSdk();
  }
  sdk.OnSdkInitializedEvent.Add(*this, [this](const SdkConfiguration&) {
    sdkInitialized = true;
    // A component absent from the object is skipped, and the others still start.
    if (auto* banner = object().GetComponent<ADS>()) banner->InitializeBanner();
    if (auto* inter = object().GetComponent<Interstitial>()) inter->InitializeInter();
    if (auto* rewarded = object().GetComponent<Rewarded>()) rewarded->InitializeRewarded();
  });
}

}  // namespace bv
