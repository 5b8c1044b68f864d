/*
 * Checks an object that destroys itself when its timer runs out, in a scene whose frames last 0.02
 * s.
 */
#include "level/SmartObjectDestroyer.h"

#include "LevelTestSupport.h"

#include <algorithm>
#include <string>

namespace bv::testing {
namespace {

class SmartObjectDestroyerTest : public LevelSceneTest {
 protected:
  void Build(float timer) {
    Start(
        [timer](World& w) { w.CreateObject("Smoke").AddComponent<SmartObjectDestroyer>().destroyTimer = timer; },
        0.02f);
    target = world().FindByName("Smoke");
  }
  long Warnings() const {
    return std::count(infoLines.begin(), infoLines.end(), std::string("Warning : Object Destroyer Timer is set to Zero"));
  }

  Ref<SceneObject> target;
};

TEST_F(SmartObjectDestroyerTest, AZeroTimerWarnsOnceAndGoesAtTheFirstStep) {
  Build(0);
  EXPECT_EQ(Warnings(), 1);
  driver().Advance();
  EXPECT_FALSE(Alive(target));
  // The count covers the whole log, so a second warning at the step would make it 2.
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(SmartObjectDestroyerTest, ATimerCountsPhysicsStepsOfGameTime) {
  Build(2);
  EXPECT_EQ(Warnings(), 0);
  world().SetTimeScale(0);
  driver().Advance(500);  // paused: no step, no countdown
  ASSERT_TRUE(Alive(target));
  world().SetTimeScale(1);
  driver().Advance(99);  // 1.98 s
  ASSERT_TRUE(Alive(target));
  // The timer of 2 s is 100 steps of 0.02 s; looking after 99 and after 101 leaves the step
  // between to float rounding.
  driver().Advance(2);
  EXPECT_FALSE(Alive(target));
}

}  // namespace
}  // namespace bv::testing
