/*
 * Checks three UI animations (a scale pulse, a grow-in and a position shake) on a game whose time
 * scale is zero. PausedElement builds one element with the chosen option, and a headless driver
 * then advances it by fixed frames while the tests compare scale or position with worked values.
 * The pulse runs from a table at two frame lengths, to show what happens when a frame does not
 * land on the end of a half.
 */
#include "presentation/SmartUIAnimation.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace bv {
namespace {

// One animated element on a paused game: every animation runs on unscaled time.
SceneObject& PausedElement(World& world, SmartUIAnimation::Options option, Vec3 at = {}) {
  StaticReset::RunAll();
  world.SetSceneRecipe([option, at](World& w) {
    SceneObject& o = w.CreateObject("Element");
    o.SetPosition(at);
    o.AddComponent<SmartUIAnimation>().selectedAnimation = option;
  });
  world.LoadSceneNow();
  world.SetTimeScale(0);
  return *world.FindByName("Element");
}

struct ScaleCheck {
  int frames;  // frames run so far
  float scale;
};

// Checks must be listed by rising frame count, since the test advances by the difference between
// neighbours.
struct PulseCase {
  float frameSeconds;
  std::vector<ScaleCheck> checks;
};

void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.frameSeconds << " s frames"; }

class SmartUIAnimationPulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(SmartUIAnimationPulse, SwingsBetweenTheScalesOneDurationPerHalf) {
  World world;
  SceneObject& element = PausedElement(world, SmartUIAnimation::ShrinkAndExpand);
  HeadlessDriver driver(world, {.frameSeconds = GetParam().frameSeconds});
  int run = 0;
  for (const ScaleCheck& check : GetParam().checks) {
    // The table holds totals while Advance takes further frames: going from the check at 4 to the
    // one at 8 runs 4 more.
    driver.Advance(check.frames - run);
    run = check.frames;
    EXPECT_NEAR(element.localScale().x, check.scale, 1e-5f) << "after " << run << " frames";
    EXPECT_EQ(element.localScale(), (Vec3{element.localScale().x, element.localScale().x, element.localScale().x}));
  }
}

// At 0.3 s a frame moves the scale by 0.15. The fourth would reach 1.1 and stops at 1, and the
// fifth gives 0.85; carrying the extra 0.2 s over would have given 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmartUIAnimationPulse,
    ::testing::Values(
        // 0.5 → 1 in the first second, 1 → 0.5 in the next, and up again.
        PulseCase{0.125f, {{1, 0.5625f}, {4, 0.75f}, {8, 1}, {9, 0.9375f}, {12, 0.75f}, {16, 0.5f}, {20, 0.75f}}},
        // A frame that overshoots the end of a half ends it there; the overshoot is dropped.
        PulseCase{0.3f, {{1, 0.65f}, {3, 0.95f}, {4, 1}, {5, 0.85f}, {7, 0.55f}, {8, 0.5f}, {9, 0.65f}}}));

TEST(SmartUIAnimation, GrowInReachesFullSizeInOneDurationAndStays) {
  World world;
  SceneObject& element = PausedElement(world, SmartUIAnimation::AppearFromNothing);
  HeadlessDriver driver(world, {.frameSeconds = 0.125f});
  driver.Advance(4);
  EXPECT_NEAR(element.localScale().x, 0.75f, 1e-5f);
  driver.Advance(4);
  EXPECT_NEAR(element.localScale().x, 1.f, 1e-5f);
  // Five more seconds, long enough for a repeating animation to have left full size.
  driver.Advance(40);
  EXPECT_EQ(element.localScale(), (Vec3{1, 1, 1}));
}

TEST(SmartUIAnimation, ShakesRepeatedlyAndEachShakeEndsBackAtTheStartWithZZero) {
  World world;
  const Vec3 start{300, 500, 5};
  SceneObject& element = PausedElement(world, SmartUIAnimation::Shake, start);
  HeadlessDriver driver(world, {.frameSeconds = 1.f / 60.f});

  std::vector<Vec3> positions;
  for (int i = 0; i < 4 * 60; ++i) {
    driver.Advance();
    positions.push_back(element.position());
  }

  // Home differs from the start in z, 0 against 5, so the end of a shake can be told from the wait
  // before it.
  const Vec3 home{start.x, start.y, 0};
  float widest = 0;
  int returns = 0;
  bool ended = false;
  for (size_t i = 0; i < positions.size(); ++i) {
    const Vec3& p = positions[i];
    EXPECT_FLOAT_EQ(p.y, start.y) << "frame " << i;
    // The check stops at 55 frames and not 60, which leaves room for the frame on which the second
    // counts as over.
    if (i < 55) {
      EXPECT_EQ(p, start) << "waits a full duration before the first shake, frame " << i;
    }
    widest = std::max(widest, std::fabs(p.x - start.x));
    // Counts only the step into home, so resting there for several frames is one return.
    if (p == home && i > 0 && !(positions[i - 1] == home)) {
      ++returns;
      ended = true;
    }
    // z keeps its 5 through the first shake, drops to 0 when that shake ends and stays there.
    EXPECT_FLOAT_EQ(p.z, ended ? 0 : start.z) << "frame " << i;
  }
  EXPECT_GT(widest, 20.f) << "the offsets add up from frame to frame";
  EXPECT_GE(returns, 2) << "a new shake every second, each ending at home";
}

}  // namespace
}  // namespace bv
