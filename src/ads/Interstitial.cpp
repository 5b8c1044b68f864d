#include "ads/Interstitial.h"

#include "platform/engine/StaticReset.h"

namespace bv {

Ref<Interstitial> Interstitial::instance;
std::vector<std::string> Interstitial::interAdUnits;

static StaticReset resetStatics([] {
  Interstitial::instance = nullptr;
  Interstitial::interAdUnits.clear();
});

// No ad SDK is connected in this build, so no unit can be loaded and none is ever ready.
bool Interstitial::IsInterReady() const { return false; }

void Interstitial::ShowInter() {}

}  // namespace bv
