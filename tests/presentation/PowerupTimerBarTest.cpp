#include "support/GameSceneFixture.h"

#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "presentation/PowerupTimerBar.h"
#include "progress/PowerupManager.h"

#include <cmath>

namespace bv::testing {
namespace {

struct Powerup {
  const char* slot;
  void (PowerupManager::*activate)();
  float PowerupManager::*timer;
  float seconds;  // its full length
};

const Powerup kPowerups[] = {
    {"hudCheeseJetTime", &PowerupManager::ActivateCheeseJet, &PowerupManager::jetCheeseTimer, 8.5f},
    {"hudShieldTime", &PowerupManager::ActivateShield, &PowerupManager::shieldTimer, 15},
    {"hudWrenchTime", &PowerupManager::ActivateWrench, &PowerupManager::wrenchTimer, 30},
};

class PowerupTimerBarTest : public GameSceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Whether the slot's pictures show (the bar hides them by their alpha).
  bool SlotShown(const char* slot) {
    std::vector<UiImage*> pictures;
    if (const SceneObject* o = Find(slot)) o->GetComponentsInChildren(pictures, true);
    for (const UiImage* p : pictures)
      if (p->color.a != 1) return false;
    return !pictures.empty();
  }
  float FillWidth(const char* slot) { return Get<UiRect>(std::string(slot) + "Fill").size.x; }
};

// While a power-up runs its slot shows, alone, and its bar holds the share of its time left;
// when it ends the slot hides again.
TEST_P(PowerupTimerBarTest, ARunningPowerupsBarEmptiesWithItsTime) {
  const Powerup& p = kPowerups[GetParam()];
  ASSERT_NE(Find(p.slot), nullptr);
  Press("startButton");
  Seconds(2.5);  // the countdown
  for (const Powerup& any : kPowerups) EXPECT_FALSE(SlotShown(any.slot)) << any.slot;

  PowerupManager& manager = Get<PowerupManager>("PowerupManager");
  (manager.*p.activate)();
  Seconds(2);
  const auto& bar = Get<PowerupTimerBar>(p.slot);
  EXPECT_NEAR(bar.left(), (p.seconds - 2) / p.seconds, 0.01f);
  EXPECT_NEAR(FillWidth(p.slot), Get<UiRect>(std::string(p.slot) + "Track").size.x * bar.left(), 0.01f);
  for (const Powerup& any : kPowerups) EXPECT_EQ(SlotShown(any.slot), &any == &p) << any.slot;

  manager.*p.timer = 0.2f;  // near its end
  Seconds(0.5);
  EXPECT_FALSE(SlotShown(p.slot));
  EXPECT_EQ(bar.left(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachPowerup, PowerupTimerBarTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kPowerups[info.param].slot); });

}  // namespace
}  // namespace bv::testing
