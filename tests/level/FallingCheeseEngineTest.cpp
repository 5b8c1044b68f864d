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
    // Drawn in this order: speed, size, then the tilt's a (-90 to 89) and b (-1 to 1).
    Random::Seed(seed);
    const float speed = Random::Range(1.f, 5.f);
    const float size = Random::Range(0.1f, 0.5f);
    const int a = Random::Range(-90, 90);
    const int b = Random::Range(-1, 2);
    EXPECT_EQ(engine->speed, speed);
    EXPECT_EQ(piece->localScale(), (Vec3{size, size, 1}));
    const float tilt = Tilt();
    EXPECT_NEAR(tilt, static_cast<float>(a * b), 1e-3);
    EXPECT_EQ(engine->originalPosition, (Vec3{0.3f, 20, 0}));
    upright += a * b == 0;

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

// A piece tilted all the way over never sinks; it goes once it has drifted as far sideways as it
// would otherwise sink, so no piece of the rain is left behind. A milder tilt still goes 12 below.
TEST_F(FallingCheeseEngineTest, APieceTiltedFlatGoesOnceItHasDriftedTwelveSideways) {
  struct Case {
    float tilt;
    int frames;  // 1/8 s each at speed 2.1 until the piece has drifted 12 sideways or sunk 12
  };
  for (const Case c : {Case{90, 46}, Case{-90, 46}, Case{30, 53}}) {
    SCOPED_TRACE(c.tilt);
    Drop(1, 0.125f);
    engine->speed = 2.1f;
    piece->SetEulerAngles({0, 0, c.tilt});
    driver().Advance(c.frames - 1);
    ASSERT_TRUE(Alive(piece));
    EXPECT_LT(std::fabs(piece->position().x - 0.3f), 12.f);
    EXPECT_GT(piece->position().y, 20 - 12.f);
    driver().Advance();
    EXPECT_FALSE(Alive(piece));
  }
}

}  // namespace
}  // namespace bv::testing
