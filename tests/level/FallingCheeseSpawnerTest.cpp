#include "level/FallingCheeseSpawner.h"

#include "LevelTestSupport.h"

#include <cmath>

namespace bv::testing {
namespace {

class FallingCheeseSpawnerTest : public LevelSceneTest {
 protected:
  void Rain(float frameSeconds) {
    Start(
        [](World& w) {
          SceneObject& cloud = w.CreateObject("Rain");
          cloud.SetPosition({0.7f, 12, 0});
          cloud.AddComponent<FallingCheeseSpawner>().fallingCheese = Marker("FallingCheese");
        },
        frameSeconds);
  }
};

TEST_F(FallingCheeseSpawnerTest, RainsFromItsHeightAlsoWhileTheGameIsPaused) {
  Rain(1.f / 60.f);
  world().SetTimeScale(0);
  driver().AdvanceSeconds(2);

  // One piece every 0.02 to 0.1 s of real time, and never two in a frame of 1/60 s.
  EXPECT_GE(placed.size(), 2 / 0.1 * 0.8);
  EXPECT_LE(placed.size(), 120u);
  for (const Placed& p : placed) {
    EXPECT_LE(std::fabs(p.position.x), 2.5f);
    EXPECT_EQ(p.position.y, 12.f);  // the spawner's height, not offset by its x
    EXPECT_EQ(p.position.z, 0.f);
  }
  // The first frame draws a timer; each piece then draws the next timer before its x.
  Random::Seed(1);
  Random::Range(0.02f, 0.1f);
  for (const Placed& p : placed) {
    Random::Range(0.02f, 0.1f);
    ASSERT_EQ(p.position.x, Random::Range(-2.5f, 2.5f));
  }
}

TEST_F(FallingCheeseSpawnerTest, ALongFrameBringsOnePieceOnly) {
  Rain(1.f);
  for (int frame = 1; frame <= 5; ++frame) {
    driver().Advance();
    EXPECT_EQ(placed.size(), static_cast<size_t>(frame));
  }
}

}  // namespace
}  // namespace bv::testing
