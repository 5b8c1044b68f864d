/*
 * Checks that the jet's z angle swings up to 20 degrees either side of its starting 30, as the
 * sine of game time, and stops when game time does.
 */
#include "presentation/CheeseJetShakingScript.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bv {
namespace {

TEST(CheeseJetShakingScript, RocksAboutItsStartingAngleOnGameTimeAndHoldsWhilePaused) {
  StaticReset::RunAll();
  World world;
  world.SetSceneRecipe([](World& w) {
    SceneObject& jet = w.CreateObject("CheeseJet");
    jet.SetEulerAngles({0, 0, 30});
    jet.AddComponent<CheeseJetShakingScript>();
  });
  world.LoadSceneNow();
  SceneObject& jet = *world.FindByName("CheeseJet");
  HeadlessDriver driver(world, {.frameSeconds = 0.125f});

  for (int frames : {1, 8, 13, 32}) {  // game time 0.125, 1, 1.625, 4 s
    // The list holds total frame counts, so each pass runs only the difference: 1, 7, 5, then 19
    // frames.
    driver.Advance(frames - static_cast<int>(world.time().frameCount));
    float t = static_cast<float>(world.time().time);
    EXPECT_NEAR(jet.eulerAngles().z, 30 + 20 * std::sin(t), 1e-3f) << "t=" << t;
    // An angle just under 360 counts as just under 0: 359.9995 becomes -0.0005.
    EXPECT_NEAR(std::fmod(jet.eulerAngles().x + 180, 360.f) - 180, 0, 1e-3f);
    EXPECT_NEAR(std::fmod(jet.eulerAngles().y + 180, 360.f) - 180, 0, 1e-3f);
  }

  float held = jet.eulerAngles().z;
  world.SetTimeScale(0);
  // Twenty frames are 2.5 s, enough to swing from about 14.9 to 34.3 degrees if the pause were
  // ignored.
  driver.Advance(20);
  EXPECT_NEAR(jet.eulerAngles().z, held, 1e-4f);
}

}  // namespace
}  // namespace bv
