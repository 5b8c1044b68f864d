#include "progress/PowerupManager.h"

#include "platform/engine/StaticReset.h"

namespace bv {

bool PowerupManager::cheeseJetActive = false;
bool PowerupManager::shieldActive = false;
bool PowerupManager::wrenchActive = false;
bool PowerupManager::invulnerabilityActive = false;
int PowerupManager::levelHeight = 0;

void PowerupManager::ResetPowerupState() {
  levelHeight = 0;
  cheeseJetActive = shieldActive = wrenchActive = invulnerabilityActive = false;
}

static StaticReset resetStatics([] { PowerupManager::ResetPowerupState(); });

}  // namespace bv
