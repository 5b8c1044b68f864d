#include "level/FoodEngine.h"

#include "LevelTestSupport.h"
#include "platform/physics/Body2D.h"

namespace bv::testing {
namespace {

// A food item and, beside it, a plain body of the same mass; one physics step per frame.
class FoodEngineTest : public LevelSceneTest {
 protected:
  void Build(float y) {
    Start(
        [this, y](World& w) {
          SceneObject& food = w.CreateObject("Food");
          food.SetPosition({0, y, 0});
          body = &food.AddComponent<Body2D>(BodyDef{.mass = 3});
          engine = &food.AddComponent<FoodEngine>();
          SceneObject& plain = w.CreateObject("Plain");
          plain.SetPosition({5, y, 0});
          plainBody = &plain.AddComponent<Body2D>(BodyDef{.mass = 3});
        },
        0.02f, 6);
    item = &engine->object();
  }

  Body2D *body = nullptr, *plainBody = nullptr;
  FoodEngine* engine = nullptr;
  Ref<SceneObject> item;
};

TEST_F(FoodEngineTest, ItFallsWithAnExtraPullAndSpinsAtItsDrawnSpeed) {
  Build(30);
  driver().Advance(10);
  EXPECT_GE(engine->rotationSpeed, 50.f);
  EXPECT_LE(engine->rotationSpeed, 120.f);
  EXPECT_EQ(engine->rb.get(), body);
  EXPECT_NEAR(body->rotation(), 10 * engine->rotationSpeed * 0.02f, 1e-2);
  // One more unit per second squared than gravity alone, whatever the mass.
  EXPECT_NEAR(body->velocity().y - plainBody->velocity().y, -1 * 10 * 0.02f, 1e-3);
}

TEST_F(FoodEngineTest, ItIsRemovedBelowTheAbsoluteHeightOfMinusFive) {
  struct Case {
    float y;
    bool goneAfterFirstStep;
  };
  for (const Case c : {Case{-6, true}, Case{-5, false}, Case{30, false}}) {
    SCOPED_TRACE(c.y);
    Build(c.y);
    driver().Advance();
    EXPECT_EQ(Alive(item), !c.goneAfterFirstStep);
  }
  Build(-5);  // just at the line: it goes at the next step, once it has fallen below
  driver().Advance(2);
  EXPECT_FALSE(Alive(item));
}

}  // namespace
}  // namespace bv::testing
