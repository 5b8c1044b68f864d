/*
 * Knocks a lone obstacle loose and measures, frame by frame, how it falls, spins and is removed.
 * SetUp lets one frame pass before the knock, and each case then compares positions between driver
 * frames. The knock itself already moves the obstacle one step, so baselines are read after it.
 */
#include "level/ObstacleEngine.h"

#include "LevelTestSupport.h"

#include <cmath>

namespace bv::testing {
namespace {

// An obstacle at height 10, knocked between frames of 0.05 s.
class ObstacleEngineTest : public LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    Start(
        [this](World& w) {
          SceneObject& o = w.CreateObject("Knife");
          o.SetTag("Obstacle");
          o.SetPosition({0.5f, 10, 0});
          engine = &o.AddComponent<ObstacleEngine>();
        },
        0.05f, 4);
    // A Ref rather than a plain pointer, because the removal case asks whether the object has been
    // freed.
    obstacle = &engine->object();
    driver().Advance();
  }

  // The turn about z since `before`, in (-180, 180].
  static float TurnSince(float before, const SceneObject* o) {
    // Adding 540 keeps the sum positive for fmod and centres the result on zero: from 350 to 10
    // degrees gives -340 + 540 = 200, less 180 is a turn of 20.
    float d = std::fmod(o->eulerAngles().z - before + 540.f, 360.f) - 180.f;
    return d;
  }

  ObstacleEngine* engine = nullptr;
  Ref<SceneObject> obstacle;
};

TEST_F(ObstacleEngineTest, AKnockedObstacleFallsAndSpinsAtConstantSpeeds) {
  Random::Seed(11);
  engine->KnockedByShield();
  EXPECT_LT(obstacle->position().y, 10.f);  // the first step runs at once

  // Drawn when knocked, in this order: spin speed, fall speed, direction.
  Random::Seed(11);
  // Reseeding replays the numbers the knock drew, so these calls must match its draws in kind and
  // order.
  const float spin = Random::Range(engine->minSpinSpeed, engine->maxSpinSpeed);
  const float fallSpeed = Random::Range(engine->minFallSpeed, engine->maxFallSpeed);
  const float direction = Random::Value() < 0.5f ? -1.f : 1.f;

  float y = obstacle->position().y, z = obstacle->eulerAngles().z;
  driver().Advance();
  const float fall = y - obstacle->position().y, turn = TurnSince(z, obstacle.get());
  EXPECT_NEAR(fall, fallSpeed * 0.05f, 1e-5);
  EXPECT_NEAR(turn, spin * direction * 0.05f, 1e-2);
  for (int frame = 0; frame < 5; ++frame) {
    y = obstacle->position().y, z = obstacle->eulerAngles().z;
    driver().Advance();
    EXPECT_NEAR(y - obstacle->position().y, fall, 1e-4);
    EXPECT_NEAR(TurnSince(z, obstacle.get()), turn, 1e-2);
    EXPECT_NEAR(obstacle->position().x, 0.5f, 1e-5);  // straight down, whatever its turn
  }
  EXPECT_TRUE(obstacle->CompareTag("Obstacle"));
}

TEST_F(ObstacleEngineTest, ASecondKnockAddsASecondFall) {
  engine->minFallSpeed = engine->maxFallSpeed = 2;
  engine->KnockedByShield();
  driver().Advance();
  float y = obstacle->position().y;
  driver().Advance();
  EXPECT_NEAR(y - obstacle->position().y, 0.1f, 1e-5);

  engine->StartRoutine(engine->FallAndSpin());  // as the chef knocks it
  // Read after the routine starts, so that a step taken on starting is not counted in the measured
  // frame.
  y = obstacle->position().y;
  driver().Advance();
  EXPECT_NEAR(y - obstacle->position().y, 0.2f, 1e-5);
}

TEST_F(ObstacleEngineTest, ItIsRemovedOnceItHasFallenTheThresholdBelowWhereItWasKnocked) {
  engine->minFallSpeed = engine->maxFallSpeed = 3;  // 0.15 a step: the 34th passes 5
  // Knocked from 7, not the starting 10: a drop measured from 10 would already end at the 14th
  // step.
  obstacle->SetPosition({0.5f, 7, 0});
  engine->KnockedByShield();  // step 1
  // With the knock's own step this makes 33, a drop of 4.95; the next reaches 5.10.
  driver().Advance(32);
  ASSERT_TRUE(Alive(obstacle));
  EXPECT_NEAR(obstacle->position().y, 7 - 33 * 0.15f, 1e-3);
  driver().Advance();
  EXPECT_FALSE(Alive(obstacle));
}

TEST_F(ObstacleEngineTest, APausedGameHoldsAKnockedObstacle) {
  engine->KnockedByShield();
  world().SetTimeScale(0);
  const Vec3 at = obstacle->position();
  driver().Advance(10);
  EXPECT_EQ(obstacle->position(), at);
}

}  // namespace
}  // namespace bv::testing
