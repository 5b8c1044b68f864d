#include "level/MoveUpDownScript.h"

#include "LevelTestSupport.h"

namespace bv::testing {
namespace {

// Frames of 1/16 s, so that 2 s are exactly 32 frames.
class MoveUpDownScriptTest : public LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    Start(
        [this](World& w) {
          bobber = &w.CreateObject("Bobber");
          bobber->SetPosition({0.8f, 6, 0.5f});
          bobber->AddComponent<MoveUpDownScript>();
        },
        1.f / 16);
  }
  float Y() const { return bobber->position().y; }

  SceneObject* bobber = nullptr;
};

TEST_F(MoveUpDownScriptTest, WithTheDefaultsItBobsOneUnitEitherSideOfItsStart) {
  driver().Advance();
  EXPECT_FLOAT_EQ(Y(), 5);  // the bottom on the first frame
  EXPECT_EQ(bobber->position().z, 0.f);
  driver().Advance(16);
  EXPECT_FLOAT_EQ(Y(), 6);  // rising for 2 s
  driver().Advance(16);
  EXPECT_FLOAT_EQ(Y(), 7);  // the top after 2 s
  driver().Advance(16);
  EXPECT_FLOAT_EQ(Y(), 6);
  driver().Advance(16);
  EXPECT_FLOAT_EQ(Y(), 5);  // the bottom again after 4 s
}

TEST_F(MoveUpDownScriptTest, ItLeavesXAloneAndStopsWhileThePauseLasts) {
  driver().Advance(9);
  bobber->SetPosition({-1.2f, bobber->position().y, 0});
  world().SetTimeScale(0);
  driver().Advance(2);
  const float held = Y();
  driver().Advance(20);
  EXPECT_FLOAT_EQ(Y(), held);
  EXPECT_FLOAT_EQ(bobber->position().x, -1.2f);
  world().SetTimeScale(1);
  driver().Advance(2);  // the position follows the time of the frame before
  EXPECT_GT(Y(), held);
}

// No travel means no bob: the object holds its start height rather than going to NaN.
TEST_F(MoveUpDownScriptTest, WithoutATravelItHoldsItsStartHeight) {
  for (const float distance : {0.f, -0.5f}) {
    SCOPED_TRACE(distance);
    Start([distance](World& w) {
      SceneObject& o = w.CreateObject("Bobber");
      o.SetPosition({0.8f, 6, 0.5f});
      o.AddComponent<MoveUpDownScript>().moveDistance = distance;
    });
    bobber = world().FindByName("Bobber");
    for (int frame = 0; frame < 40; ++frame) {
      driver().Advance();
      ASSERT_EQ(bobber->position(), (Vec3{0.8f, 6, 0})) << frame;
    }
  }
}

// Two like bobbers, one kept to the window far above it: the far one is not called while it is
// outside, and once the window takes it in it stands where the one bobbing all along does.
TEST_F(MoveUpDownScriptTest, ABobberOutsideTheWindowComesBackInStepWithOneBobbingAllAlong) {
  for (const int framesAway : {1, 37, 5000}) {
    SCOPED_TRACE(framesAway);
    SceneObject *near = nullptr, *far = nullptr;
    Start(
        [&](World& w) {
          near = &w.CreateObject("Near");
          far = &w.CreateObject("Far");
          near->SetPosition({0, 6, 0});
          far->SetPosition({0, 506, 0});
          for (SceneObject* o : {near, far}) o->AddComponent<MoveUpDownScript>().moveSpeed = 0.37f;
          w.SetWindow(0, 10);
          w.KeepToWindow(*far);
        },
        1.f / 60);
    driver().Advance(framesAway);
    world().SetTimeScale(0);
    driver().Advance(3);  // a pause moves neither
    world().SetTimeScale(1);
    world().SetWindow(0, 1000);
    driver().Advance(2);
    EXPECT_NEAR(far->position().y - 500, near->position().y, 1e-4);
  }
}

}  // namespace
}  // namespace bv::testing
