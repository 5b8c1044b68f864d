/*
 * Runs a label's colour cycle in frames of an eighth of a second, first with game time running and
 * then with the time scale at zero. After each running frame the label must show exactly the
 * effect's hue at full saturation and value, and the hue must stay in [0, 1).
 */
#include "presentation/RGBTextEffect.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/math/Color.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(RGBTextEffect, CyclesTheLabelOnceASecondOnGameTimeAndStopsWhilePaused) {
  StaticReset::RunAll();
  World world;
  world.SetSceneRecipe([](World& w) {
    SceneObject& title = w.CreateObject("Title");
    title.AddComponent<TextLabel>("BRIMVALE");
    title.AddComponent<RGBTextEffect>();
  });
  world.LoadSceneNow();
  SceneObject& title = *world.FindByName("Title");
  auto& effect = *title.GetComponent<RGBTextEffect>();
  auto& label = *title.GetComponent<TextLabel>();
  HeadlessDriver driver(world, {.frameSeconds = 0.125f});

  // Each frame adds 0.125 to the hue: frame 4 gives 0.5, frame 8 wraps to 0, and frame 20 is two
  // and a half cycles, so 0.5 again.
  for (int frame = 1; frame <= 20; ++frame) {
    driver.Advance();
    EXPECT_GE(effect.hue(), 0.f) << frame;
    EXPECT_LT(effect.hue(), 1.f) << frame;
    EXPECT_EQ(label.color(), Color::FromHsv(effect.hue(), 1, 1)) << frame;
    if (frame == 4) {
      EXPECT_FLOAT_EQ(effect.hue(), 0.5f);
    }
    if (frame == 8 || frame == 16) {
      EXPECT_FLOAT_EQ(effect.hue(), 0.f) << "a full cycle per second";
    }
  }
  EXPECT_FLOAT_EQ(effect.hue(), 0.5f);

  world.SetTimeScale(0);
  driver.Advance(10);
  EXPECT_FLOAT_EQ(effect.hue(), 0.5f);
  EXPECT_EQ(label.color(), (Color{0, 1, 1, 1}));
}

}  // namespace
}  // namespace bv
