// The smallest complete use of the engine: a recipe builds a scene with one behaviour, a
// headless driver runs frames, and the behaviour sees its lifecycle in order.
#include "platform/engine/Behaviour.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

class Climber : public Behaviour {
 public:
  Climber() : Behaviour(kFrame) {}
  float speed = 0;  // filled by the scene
  int frames = 0;

 protected:
  void OnFrame() override {
    object().Translate({0, speed * world().time().deltaTime, 0});
    ++frames;
  }
};

TEST(HelloScene, ABehaviourMovesItsObjectEveryFrame) {
  World world;
  world.SetSceneRecipe([](World& w) {
    SceneObject& chef = w.CreateObject("chef");
    chef.SetTag("Player");
    chef.AddComponent<Climber>().speed = 2;
  });
  world.LoadSceneNow();

  HeadlessDriver driver(world, {.frameSeconds = 0.5f, .seed = 1});
  driver.Advance(4);

  SceneObject* chef = world.FindWithTag("Player");
  ASSERT_NE(chef, nullptr);
  EXPECT_EQ(chef->GetComponent<Climber>()->frames, 4);
  EXPECT_FLOAT_EQ(chef->position().y, 4.f);
}

}  // namespace
}  // namespace bv
