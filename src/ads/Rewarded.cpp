#include "ads/Rewarded.h"

#include "platform/engine/StaticReset.h"

namespace bv {

bool Rewarded::reviveAdOnce = true;

static StaticReset resetStatics([] { Rewarded::reviveAdOnce = true; });

}  // namespace bv
