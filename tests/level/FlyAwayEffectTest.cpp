#include "level/CoinTextMeshEngine.h"
#include "level/FlyingAngelEngine.h"

#include "LevelTestSupport.h"

#include <cmath>
#include <vector>

namespace bv::testing {
namespace {

// Both settings of the effect run every case. One physics step per frame.
template <class Effect>
class FlyAwayEffectTest : public LevelSceneTest {
 protected:
  static constexpr FlyAwaySettings kSettings = Effect::kSettings;

  void Build(Vec2 at, float scale) {
    Start(
        [this, at, scale](World& w) {
          SceneObject& o = w.CreateObject("FlyAway");
          o.SetPosition({at.x, at.y, 0});
          o.SetLocalScale({scale, scale, 1});
          effect = &o.AddComponent<Effect>();
        },
        0.02f);
    item = &effect->object();
  }

  struct Seen {
    Vec3 position, scale;
    bool scaling, moving;
  };
  // Runs frames until the item is gone (at most `limit`), recording it after each.
  std::vector<Seen> RunUntilGone(int limit = 2000) {
    std::vector<Seen> seen;
    for (int i = 0; i < limit && Alive(item); ++i) {
      driver().Advance();
      if (Alive(item)) seen.push_back({item->position(), item->localScale(), effect->isScaling, effect->isMoving});
    }
    return seen;
  }

  Effect* effect = nullptr;
  Ref<SceneObject> item;
};

using Effects = ::testing::Types<CoinTextMeshEngine, FlyingAngelEngine>;
TYPED_TEST_SUITE(FlyAwayEffectTest, Effects);

TYPED_TEST(FlyAwayEffectTest, GrowsShrinksThenFliesStraightAndGoesAtTheRemovalHeight) {
  const FlyAwaySettings s = this->kSettings;
  const Vec2 start{0.4f, -1};
  this->Build(start, 0.1f);
  const std::vector<typename TestFixture::Seen> seen = this->RunUntilGone();
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(this->Alive(this->item));

  const float grow = s.scaleSpeed * 0.02f, fly = s.moveSpeed * 0.02f;
  const Vec2 toward = (s.targetPosition - start).Normalized();
  float largest = 0;
  bool shrunk = false;
  for (const auto& step : seen) {
    largest = std::max(largest, step.scale.x);
    EXPECT_EQ(step.scale.x, step.scale.y);
    EXPECT_EQ(step.scale.z, 1.f);
    if (!step.moving) {
      EXPECT_EQ(step.position.xy(), start);  // still while it scales
    } else {
      shrunk = true;
      EXPECT_LE(step.scale.x, s.shrinkEndScale);
      EXPECT_GT(step.scale.x, s.shrinkEndScale - grow - 1e-5f);
      // On the line from the start toward the point.
      const Vec2 d = step.position.xy() - start;
      EXPECT_NEAR(d.x * toward.y - d.y * toward.x, 0, 1e-4);
      EXPECT_GE(d.x * toward.x + d.y * toward.y, 0);  // 0 in the step that ended the shrinking
    }
  }
  EXPECT_TRUE(shrunk);
  EXPECT_GE(largest, s.targetScale);
  EXPECT_LT(largest, s.targetScale + grow + 1e-5f);
  // Gone at the first step that ended at the removal height, short of the point.
  const float lastY = seen.back().position.y;
  EXPECT_LT(lastY, s.removalHeight);
  EXPECT_GE(lastY + fly * toward.y, s.removalHeight - 1e-4f);
}

TYPED_TEST(FlyAwayEffectTest, StartingHighOrAtThePointItGoesAtTheFirstFlyingStep) {
  const FlyAwaySettings s = this->kSettings;
  for (const Vec2 at : {Vec2{0, 4.45f}, s.targetPosition}) {
    SCOPED_TRACE(at.y);
    this->Build(at, 0.1f);
    const auto seen = this->RunUntilGone();
    ASSERT_FALSE(seen.empty());
    // The shrinking ends with the flight due; the very next step removes it, where it started.
    EXPECT_TRUE(seen.back().moving);
    EXPECT_FALSE(seen[seen.size() - 2].moving);
    for (const auto& step : seen) EXPECT_EQ(step.position.xy(), at);
  }
}

TYPED_TEST(FlyAwayEffectTest, AScaleAboveTheTargetGrowsOneStepThenShrinks) {
  this->Build({0, 0}, 0.3f);
  this->driver().Advance();
  EXPECT_NEAR(this->item->localScale().x, 0.31f, 1e-5);
  EXPECT_TRUE(this->effect->isScaling);
  this->driver().Advance();
  EXPECT_NEAR(this->item->localScale().x, 0.30f, 1e-5);
}

TYPED_TEST(FlyAwayEffectTest, NothingAdvancesWhileTheGameIsPaused) {
  this->Build({0, 0}, 0.1f);
  this->world().SetTimeScale(0);
  this->driver().Advance(100);
  EXPECT_EQ(this->item->localScale(), (Vec3{0.1f, 0.1f, 1}));
  EXPECT_FALSE(this->effect->isScaling || this->effect->isMoving);
  EXPECT_EQ(this->effect->targetPosition, this->kSettings.targetPosition);  // the first frame ran
}

}  // namespace
}  // namespace bv::testing
