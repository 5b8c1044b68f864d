#include "level/BreakablePlaytformEngine.h"

#include "LevelTestSupport.h"
#include "platform/audio/SoundSource.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"

#include <algorithm>
#include <vector>

namespace bv::testing {
namespace {

// A breakable platform: a root piece and two more hanging with their height frozen, a third piece
// switched off, and the deck's trigger that carries the engine; the chef above it, floating.
// One physics step per frame.
class BreakablePlaytformEngineTest : public LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    Start(
        [this](World& w) {
          SceneObject& bank = w.CreateObject("SoundBank");
          bank.AddComponent<SoundManager>().breakableSound =
              &w.CreateObject("breakableSound", &bank).AddComponent<SoundSource>("breakable");

          chef = &w.CreateObject("Chef");
          chef->SetTag("Player");
          chef->SetPosition({0, 3, 0});
          chefBody = &chef->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
          chef->AddComponent<Collider>(ColliderDef{.size = {0.5f, 0.5f}});
          player = &chef->AddComponent<PlayerEngine>();

          const BodyDef hanging{.mass = 2, .constraints = {.freezeY = true}};
          SceneObject& root = w.CreateObject("Breakable");
          pieces.push_back(&root.AddComponent<Body2D>(hanging));
          for (const char* name : {"PieceA", "PieceB"}) {
            SceneObject& piece = w.CreateObject(name, &root);
            pieces.push_back(&piece.AddComponent<Body2D>(hanging));
          }
          SceneObject& hidden = w.CreateObject("PieceOff", &root);
          switchedOff = &hidden.AddComponent<Body2D>(hanging);
          hidden.SetActive(false);

          SceneObject& deck = w.CreateObject("Deck");  // stays where it is when the pieces fall
          deck.SetTag("Platforms");
          deck.AddComponent<Collider>(ColliderDef{.size = {2, 0.2f}, .isTrigger = true});
          engine = &deck.AddComponent<BreakablePlaytformEngine>();
          engine->breakableParentRb = pieces.front();
        },
        0.02f, 9);
    driver().Advance();
  }

  // Drops the chef through the deck from above; returns the frames until the breakable sound
  // played, or -1 if it did not.
  int DropThrough(bool falling) {
    chef->SetPosition({0, 1.5f, 0});
    chefBody->SetVelocity({0, -5});
    const size_t before = sounds.size();
    for (int frame = 1; frame <= 60; ++frame) {
      player->canJump = falling;  // held for the pass, whatever the chef's own rules do
      driver().Advance();
      if (sounds.size() > before) return frame;
      if (chef->position().y < -1.5f) break;
      chefBody->SetVelocity({0, -5});
    }
    return -1;
  }

  bool AllHanging() const {
    return std::all_of(pieces.begin(), pieces.end(), [](Body2D* b) { return b->constraints().freezeY; });
  }

  SceneObject* chef = nullptr;
  Body2D* chefBody = nullptr;
  PlayerEngine* player = nullptr;
  std::vector<Body2D*> pieces;  // the root's body first
  Body2D* switchedOff = nullptr;
  BreakablePlaytformEngine* engine = nullptr;
};

TEST_F(BreakablePlaytformEngineTest, TheChefRisingThroughItLeavesItWhole) {
  EXPECT_EQ(DropThrough(false), -1);
  EXPECT_TRUE(AllHanging());
  driver().Advance(20);
  for (Body2D* piece : pieces) EXPECT_EQ(piece->position().y, 0.f);
}

TEST_F(BreakablePlaytformEngineTest, TheFallingChefReleasesEveryPieceWithItsOwnKickAndSpin) {
  EXPECT_EQ(engine->player.get(), chef);  // found by its tag on the first frame
  Random::Seed(77);
  ASSERT_GT(DropThrough(true), 0);

  // Per piece, in order: a downward impulse from 0 to maxForce, then a spin from -maxTorque to
  // maxTorque. The impulses are seen at once in the velocities; no step has run since.
  Random::Seed(77);
  for (Body2D* piece : pieces) {
    SCOPED_TRACE(piece->object().name());
    const float impulse = Random::Range(0.f, engine->maxForce);
    const float torque = Random::Range(-engine->maxTorque, engine->maxTorque);
    EXPECT_FALSE(piece->constraints().freezeY);
    EXPECT_NEAR(piece->velocity().y, -impulse / piece->mass(), 1e-4);
    EXPECT_EQ(piece->angularVelocity() > 0, torque > 0);
  }
  EXPECT_TRUE(switchedOff->constraints().freezeY);  // only active pieces are released
  EXPECT_EQ(sounds, std::vector<std::string>{"breakableSound"});

  driver().Advance(25);
  for (Body2D* piece : pieces) EXPECT_LT(piece->position().y, -0.5f);  // they fall
}

TEST_F(BreakablePlaytformEngineTest, EveryFallingContactBreaksItAgainWithTheSound) {
  ASSERT_GT(DropThrough(true), 0);
  EXPECT_EQ(DropThrough(false), -1);
  ASSERT_GT(DropThrough(true), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"breakableSound", "breakableSound"}));
}

}  // namespace
}  // namespace bv::testing
