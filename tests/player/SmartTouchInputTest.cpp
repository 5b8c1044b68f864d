/*
 * Drives a steered walker through scripted finger gestures and checks how its x scale, velocity
 * and animator flag respond. The fixture builds a new world and walker for each test and runs one
 * frame. The tests then alternate pointer events with frames: an event shows its effect only in
 * frames run after it, so the order of these calls matters.
 */
#include "player/SmartTouchInput.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bv {
namespace {

// A character that walks sideways, at 60 frames per second.
class SmartTouchInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    world.SetSceneRecipe([this](World& w) {
      walker = &w.CreateObject("walker");
      BodyDef def;
      def.gravityScale = 0;
      walker->AddComponent<Body2D>(def);
      animator = &walker->AddComponent<Animator>();
      walker->AddComponent<SmartTouchInput>().playerAnim = animator;
    });
    world.LoadSceneNow();
    driver = std::make_unique<HeadlessDriver>(world, HeadlessDriver::Options{.frameSeconds = 1.f / 60, .seed = 1});
    driver->Advance(1);
  }

  // Puts the finger down at x 400 and moves it right to `x`, ready for the next frame.
  void SwipeRightTo(float x) {
    // The press gets a frame of its own, so that the move to `x` is read as a drag from 400.
    driver->PointerDown({400, 900});
    driver->Advance(1);
    driver->PointerMove({x, 900});
  }

  float scaleX() const { return walker->localScale().x; }
  Vec2 velocity() const { return walker->GetComponent<Body2D>()->velocity(); }

  World world;
  // Declared after the world it is built on, so that it is destroyed first.
  std::unique_ptr<HeadlessDriver> driver;
  SceneObject* walker = nullptr;
  Animator* animator = nullptr;
};

TEST_F(SmartTouchInputTest, TurningRightFlipsTheScaleInSevenFrames) {
  SwipeRightTo(800);
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    driver->Advance(1);
    seen.push_back(scaleX());
  }
  // Steps are 0.3 except where the sign changes, from 0.1 to -0.3, and at the end, where -0.9
  // stops at -1 instead of overshooting. The eighth value shows that the flip does not go on.
  const std::vector<float> expected{0.7f, 0.4f, 0.1f, -0.3f, -0.6f, -0.9f, -1, -1};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i + 1;
  EXPECT_EQ(walker->localScale(), Vec3(-1, 1, 1));
}

// Lifting the finger mid-flip snaps to full size on the side the scale has reached.
class SnapTest : public SmartTouchInputTest, public ::testing::WithParamInterface<std::pair<int, float>> {};

// After 3 frames the scale is 0.1 and snaps to 1; after 4 it is -0.3 and snaps to -1. The frame of
// the release must therefore not take another flip step first.
TEST_P(SnapTest, LiftingSnapsTheScaleToTheSideItFaces) {
  const auto [framesOfFlip, snapped] = GetParam();
  SwipeRightTo(800);
  driver->Advance(framesOfFlip);
  driver->PointerUp();
  driver->Advance(1);
  EXPECT_EQ(walker->localScale(), Vec3(snapped, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(MidFlip, SnapTest,
                         ::testing::Values(std::pair{2, 1.f}, std::pair{3, 1.f}, std::pair{4, -1.f},
                                           std::pair{5, -1.f}));

TEST_F(SmartTouchInputTest, TheWalkerSlowsOnAStillFingerAndStopsWhenItLifts) {
  // This upward speed is there to be cleared: the later check that y is 0 would prove little on a
  // walker that started at rest.
  walker->GetComponent<Body2D>()->SetVelocity({0, 3});
  SwipeRightTo(700);
  driver->Advance(3);
  const float start = velocity().x;
  EXPECT_GT(start, 4.f);  // about 300 pixels × 0.02 × 0.8
  EXPECT_TRUE(animator->GetBool("isMoving"));

  driver->AdvanceSeconds(1);
  EXPECT_LT(velocity().x, 0.5f * start);
  EXPECT_GT(velocity().x, 0.f);
  EXPECT_EQ(velocity().y, 0.f);  // it only walks
  driver->AdvanceSeconds(4);
  EXPECT_LT(velocity().x, 0.02f * start);

  driver->PointerUp();
  driver->Advance(1);
  EXPECT_TRUE(animator->GetBool("isMoving"));  // still walking in the frame of the release
  driver->Advance(1);
  EXPECT_FALSE(animator->GetBool("isMoving"));
  driver->Advance(1);
  EXPECT_EQ(velocity(), Vec2(0, 0));
}

TEST_F(SmartTouchInputTest, APauseFreezesTheSteering) {
  world.SetTimeScale(0);
  SwipeRightTo(800);
  // Unpaused, five frames would bring the scale to -0.6.
  driver->Advance(5);
  EXPECT_FLOAT_EQ(scaleX(), 1);
  EXPECT_FALSE(animator->GetBool("isMoving"));
  EXPECT_FALSE(walker->GetComponent<SmartTouchInput>()->isMoving);
}

}  // namespace
}  // namespace bv
