/*
 * Steps the key symbol's pop-up animation frame by frame while game time stands still, checking
 * its scale and the frame on which it hides itself. Both tests build the scene through KeySymbol,
 * activate the object and then advance a headless driver. The frames last an eighth of a second,
 * which a float holds exactly, so landing on a given scale is repeatable.
 */
#include "presentation/KeyOnscreenDisaplyScript.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bv {
namespace {

// The key symbol, inactive until a key is spent; the game is paused while it shows.
SceneObject& KeySymbol(World& world, float maximumScale = 0.5f) {
  StaticReset::RunAll();
  world.SetSceneRecipe([maximumScale](World& w) {
    SceneObject& key = w.CreateObject("KeySymbol");
    key.AddComponent<KeyOnscreenDisaplyScript>().maximumScale = maximumScale;
    key.SetActive(false);
  });
  world.LoadSceneNow();
  world.SetTimeScale(0);
  // The search has to include inactive objects, because the recipe left the symbol switched off.
  return *world.FindByName("KeySymbol", true);
}

TEST(KeyOnscreenDisaplyScript, PopsUpToHalfSizeHidesItselfAndStartsOverWhenShownAgain) {
  World world;
  SceneObject& key = KeySymbol(world);
  HeadlessDriver driver(world, {.frameSeconds = 0.125f});

  for (int round = 0; round < 2; ++round) {
    key.SetActive(true);
    driver.Advance();
    // Growth covers the whole maximum in one second: 0.5 x 0.125 = 0.0625 on the first frame,
    // 0.4375 after seven, and 0.5 on the eighth, where the symbol hides.
    EXPECT_NEAR(key.localScale().x, 0.0625f, 1e-6f) << "grows from the minimum, round " << round;
    driver.Advance(6);
    EXPECT_TRUE(key.activeSelf()) << "round " << round;
    EXPECT_NEAR(key.localScale().x, 0.4375f, 1e-6f) << "round " << round;
    driver.Advance();
    EXPECT_FALSE(key.activeSelf()) << "hides on the frame it reaches half size, round " << round;
    EXPECT_EQ(key.localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    driver.Advance(5);
  }
}

struct MaximumCase {
  float maximumScale;
  int frames;
  bool shown;
  float scale;
};

void PrintTo(const MaximumCase& c, std::ostream* os) { *os << "maximum " << c.maximumScale; }

class KeyOnscreenMaximum : public ::testing::TestWithParam<MaximumCase> {};

// The symbol is done when it is at 0.5 exactly, whatever its maximum.
TEST_P(KeyOnscreenMaximum, HidesOnlyOnAFrameAtHalfSize) {
  const MaximumCase& c = GetParam();
  World world;
  SceneObject& key = KeySymbol(world, c.maximumScale);
  HeadlessDriver driver(world, {.frameSeconds = 0.125f});
  key.SetActive(true);
  driver.Advance(c.frames);
  EXPECT_EQ(key.activeSelf(), c.shown);
  EXPECT_NEAR(key.localScale().x, c.scale, 1e-6f);
}

// With maximum 0.75 a frame adds 0.09375, so the scale goes from 0.46875 to 0.5625 and skips 0.5;
// with 1.2 it goes from 0.45 to 0.6. With 1 a frame adds 0.125 and the fourth lands on 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, KeyOnscreenMaximum,
                         ::testing::Values(MaximumCase{0.75f, 24, true, 0.75f},  // never lands on 0.5
                                           MaximumCase{1.2f, 24, true, 1.2f},
                                           MaximumCase{1.f, 4, false, 0.5f}));  // passes 0.5 on a frame

}  // namespace
}  // namespace bv
