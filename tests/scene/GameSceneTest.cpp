#include "support/GameSceneFixture.h"

#include "platform/physics/Body2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerEngine.h"

namespace bv {
namespace {

using testing::GameSceneFixture;

class GameSceneTest : public GameSceneFixture {};

// The stove edge drawn at the bottom of the view is what kills: its top is the fall line at any
// height the camera has climbed to, and a chef whose centre sinks past it is lost, not before.
TEST_F(GameSceneTest, TheStoveEdgeTopIsTheFallLine) {
  SceneObject& camera = *Find("Main Camera");
  const SceneObject& strip = *Find("fallLineStrip");
  const float stripHeight = strip.GetComponent<SpriteRenderer>()->size.y * strip.lossyScale().y;
  for (float y : {2.5f, 40.f, 313.75f}) {
    camera.SetPosition({camera.position().x, y, camera.position().z});
    EXPECT_FLOAT_EQ(strip.position().y + stripHeight / 2, y - PlayerEngine::kFallLine) << y;
    EXPECT_FLOAT_EQ(strip.position().y - stripHeight / 2, y - camera.GetComponent<Camera>()->orthographicSize) << y;
  }
  camera.SetPosition({camera.position().x, 2.5f, camera.position().z});

  Press("startButton");
  Seconds(2.0);
  auto& chef = *Find("player");
  auto& body = *chef.GetComponent<Body2D>();
  body.SetGravityScale(0);
  const float line = camera.position().y - PlayerEngine::kFallLine;
  for (auto [offset, lost] : {std::pair{0.05f, false}, {-0.05f, true}}) {
    chef.SetPosition({0, line + offset, 0});
    body.SetVelocity({0, 0});
    driver->Advance(2);
    EXPECT_EQ(Shown("fallingReviveScreen") || Shown("gameOverScreen"), lost) << offset;
  }
}

}  // namespace
}  // namespace bv
