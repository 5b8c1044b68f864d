#include "level/FallingCheeseEngine.h"

#include "LevelTestSupport.h"

#include <cmath>

namespace bv::testing {
namespace {

// A piece at (0.3, 20) with the game paused throughout: it runs on unscaled time.
class FallingCheeseEngineTest : public LevelSceneTest {
 protected:
  void Drop(std::uint64_t seed, float frameSeconds = 0.1f) {
    Start(
        [this](World& w) {
          SceneObject& o = w.CreateObject("FallingCheese");
          o.SetPosition({0.3f, 20, 0});
          engine = &o.AddComponent<FallingCheeseEngine>();
        },
        frameSeconds, seed);
    piece = &engine->object();
    world().SetTimeScale(0);
    FirstFrames();
  }
  // The tilt about z in degrees, in (-180, 180].
  float Tilt() const {
    const float z = piece->eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  FallingCheeseEngine* engine = nullptr;
  Ref<SceneObject> piece;
};

TEST_F(FallingCheeseEngineTest, EachPieceDrawsItsSpeedSizeAndTiltAndFallsAlongTheTilt) {
  int upright = 0;
  const int pieces = 150;
  for (std::uint64_t seed = 1; seed <= pieces; ++seed) {
    SCOPED_TRACE(seed);
    Drop(seed);
    EXPECT_GE(engine->speed, 1.f);
    EXPECT_LE(engine->speed, 5.f);
    const Vec3 scale = piece->localScale();
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_GE(scale.x, 0.1f);
    EXPECT_LE(scale.x, 0.5f);
    EXPECT_EQ(scale.z, 1.f);
    const float tilt = Tilt();
    EXPECT_NEAR(tilt, std::round(tilt), 1e-3);  // whole degrees, a x b
    EXPECT_LE(std::fabs(tilt), 90.f + 1e-3f);
    upright += std::fabs(tilt) < 1e-3f;

    const Vec3 start = piece->position();
    driver().Advance();
    const Vec3 moved = piece->position() - start;
    const float drift = engine->speed * 0.1f;
    EXPECT_NEAR(moved.x, std::sin(tilt * kDegToRad) * drift, 1e-4);
    EXPECT_NEAR(moved.y, -std::cos(tilt * kDegToRad) * drift, 1e-4);
  }
  EXPECT_NEAR(upright / double(pieces), 1 / 3.0, 0.1);
}

TEST_F(FallingCheeseEngineTest, APieceGoesOnceTwelveBelowItsStartWhateverItsSpeed) {
  struct Case {
    float speed;
    int frames;  // 1/8 s each until the drop reaches 12
  };
  for (const Case c : {Case{1, 96}, Case{2.5f, 39}, Case{4, 24}}) {
    SCOPED_TRACE(c.speed);
    Drop(1, 0.125f);
    engine->speed = c.speed;
    piece->SetRotation(Quat{});
    driver().Advance(c.frames - 1);
    ASSERT_TRUE(Alive(piece));
    EXPECT_GT(piece->position().y, 20 - 12.f);
    driver().Advance();
    EXPECT_FALSE(Alive(piece));
  }
}

}  // namespace
}  // namespace bv::testing
