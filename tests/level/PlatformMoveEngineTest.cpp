#include "level/PlatformMoveEngine.h"

#include "LevelTestSupport.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bv::testing {
namespace {

// A moving platform: the engine on its root, the deck, lines and two gears as children. One
// physics step per frame.
class PlatformMoveEngineTest : public LevelSceneTest {
 protected:
  void Build(float deckX = 0) {
    Start(
        [this, deckX](World& w) {
          SceneObject& root = w.CreateObject("MovingPlatform");
          root.SetPosition({0, 5, 0});
          deck = &w.CreateObject("Deck", &root);
          deck->SetPosition({deckX, 5, 0});
          lines = &w.CreateObject("Lines", &root);
          left = &w.CreateObject("LeftGear", &root);
          right = &w.CreateObject("RightGear", &root);
          engine = &root.AddComponent<PlatformMoveEngine>();
          engine->platform = deck;
          engine->lines = lines;
          engine->leftGear = left;
          engine->rightGear = right;
        },
        0.02f);
    FirstFrames();  // draws the speed and direction
  }
  // The gear's turn about z in degrees, in (-180, 180].
  static float Turn(const SceneObject* gear) {
    float z = gear->eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  SceneObject *deck = nullptr, *lines = nullptr, *left = nullptr, *right = nullptr;
  PlatformMoveEngine* engine = nullptr;
};

TEST_F(PlatformMoveEngineTest, DrawsItsSpeedAndDirectionOnTheFirstFrame) {
  bool sawRight = false, sawLeft = false;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Start([](World& w) { w.CreateObject("P").AddComponent<PlatformMoveEngine>(); }, 0.02f, seed);
    FirstFrames();
    auto* e = world().FindByName("P")->GetComponent<PlatformMoveEngine>();
    EXPECT_GE(e->moveSpeed, 0.5f);
    EXPECT_LE(e->moveSpeed, 2.f);
    (e->movingRight ? sawRight : sawLeft) = true;
  }
  EXPECT_TRUE(sawRight && sawLeft);
}

TEST_F(PlatformMoveEngineTest, SlidesBetweenTheTurningPointsTurningItsGears) {
  Build();
  engine->moveSpeed = 1.5f;
  engine->movingRight = true;
  const float step = 1.5f * 0.02f;

  driver().Advance(10);
  EXPECT_NEAR(deck->position().x, 10 * step, 1e-4);
  EXPECT_NEAR(lines->position().x, 10 * step, 1e-4);  // moved by the same amount
  EXPECT_NEAR(Turn(left), 10 * 1.5f * 100 * 0.02f, 1e-2);  // clockwise: +z
  EXPECT_NEAR(Turn(right), Turn(left), 1e-3);

  float lowest = 0, highest = 0;
  bool turnedBack = false;
  for (int i = 0; i < 400; ++i) {
    driver().Advance();
    lowest = std::min(lowest, deck->position().x);
    highest = std::max(highest, deck->position().x);
    turnedBack = turnedBack || !engine->movingRight;
  }
  EXPECT_TRUE(turnedBack);
  // Each turning point is passed by at most one step.
  EXPECT_GE(highest, 1.3f);
  EXPECT_LE(highest, 1.3f + step + 1e-4);
  EXPECT_LE(lowest, -1.3f);
  EXPECT_GE(lowest, -1.3f - step - 1e-4);
}

TEST_F(PlatformMoveEngineTest, TheWrenchHoldsItStillAndItGoesOnTheSameWay) {
  for (bool towardRight : {true, false}) {
    SCOPED_TRACE(towardRight);
    Build();
    engine->moveSpeed = 1;
    engine->movingRight = towardRight;
    driver().Advance(5);
    const Vec3 deckAt = deck->position(), linesAt = lines->position();
    const float leftTurn = Turn(left), rightTurn = Turn(right);

    PowerupManager::wrenchActive = true;
    driver().Advance(50);
    EXPECT_EQ(deck->position(), deckAt);
    EXPECT_EQ(lines->position(), linesAt);
    EXPECT_EQ(Turn(left), leftTurn);
    EXPECT_EQ(Turn(right), rightTurn);

    PowerupManager::wrenchActive = false;
    driver().Advance();
    EXPECT_EQ(engine->movingRight, towardRight);
    EXPECT_NEAR(deck->position().x - deckAt.x, towardRight ? 0.02f : -0.02f, 1e-5);
  }
}

TEST_F(PlatformMoveEngineTest, ADeckBeyondATurningPointHeadsBackFromItsFirstStep) {
  struct Case {
    float startX;
    bool startRight;
  };
  for (const Case c : {Case{2, true}, Case{2, false}, Case{-2, false}, Case{-2, true}}) {
    SCOPED_TRACE(c.startX);
    Build(c.startX);
    engine->moveSpeed = 1;
    engine->movingRight = c.startRight;
    driver().Advance();
    EXPECT_EQ(engine->movingRight, c.startX < 0);
    // The gears already turn the new way: clockwise (+z) toward the right, else counterclockwise.
    const float turn = (c.startX < 0 ? 1 : -1) * 1 * 100 * 0.02f;
    EXPECT_NEAR(Turn(left), turn, 1e-3);
    EXPECT_NEAR(Turn(right), turn, 1e-3);
    const float afterFirst = deck->position().x;
    driver().Advance(20);
    EXPECT_LT(std::fabs(deck->position().x), std::fabs(afterFirst));
  }
}

// Two like platforms, one kept to the window far above it: the far one rests (the power-up
// manager counts the steps free of the Wrench), and once the window takes it in it stands, faces
// and has turned its gears as the one moved step by step. (Both stand on x0 + k * step to rounding; a turning
// point lying exactly on that lattice may be met a step apart, so the cases keep clear of one.)
TEST_F(PlatformMoveEngineTest, ADeckOutsideTheWindowComesBackWhereItsStepsWouldHaveTakenIt) {
  struct Case {
    float speed;
    float startX;
    bool startRight;
    int stepsAway;
  };
  for (const Case c : {Case{1.5f, 0, true, 3000}, Case{0.61f, 0.7f, false, 4321}, Case{2, -1.2f, true, 7777},
                       Case{1.37f, 2, true, 5000}, Case{0.83f, -2, false, 1}}) {
    SCOPED_TRACE(c.stepsAway);
    struct Platform {
      SceneObject* deck;
      SceneObject* lines;
      SceneObject* gear;
      PlatformMoveEngine* engine;
    };
    std::vector<Platform> platforms;
    Start(
        [&](World& w) {
          w.CreateObject("PowerupManager").AddComponent<PowerupManager>();
          for (float height : {5.f, 500.f}) {
            SceneObject& root = w.CreateObject("MovingPlatform");
            root.SetPosition({0, height, 0});
            Platform p{&w.CreateObject("Deck", &root), &w.CreateObject("Lines", &root),
                       &w.CreateObject("LeftGear", &root), &root.AddComponent<PlatformMoveEngine>()};
            p.deck->SetPosition({c.startX, height, 0});
            p.engine->platform = p.deck;
            p.engine->lines = p.lines;
            p.engine->leftGear = p.gear;
            platforms.push_back(p);
          }
        },
        0.02f);
    FirstFrames();
    for (Platform& p : platforms) {
      p.engine->moveSpeed = c.speed;
      p.engine->movingRight = c.startRight;
    }
    world().KeepToWindow(*platforms[1].deck->parent());
    world().SetWindow(0, 10);
    for (int done = 0; done < c.stepsAway;) {
      const int run = std::min(c.stepsAway - done, 700);
      driver().Advance(run);
      done += run;
      PowerupManager::wrenchActive = true;
      driver().Advance(37);
      PowerupManager::wrenchActive = false;
    }
    world().SetWindow(0, 1000);
    driver().Advance(3);
    const Platform &stepped = platforms[0], &lazy = platforms[1];
    EXPECT_NEAR(lazy.deck->position().x, stepped.deck->position().x, 1e-4);
    EXPECT_NEAR(lazy.lines->position().x, stepped.lines->position().x, 1e-4);
    EXPECT_EQ(lazy.engine->movingRight, stepped.engine->movingRight);
    const float turnApart = std::fabs(Turn(lazy.gear) - Turn(stepped.gear));
    EXPECT_LT(std::min(turnApart, 360 - turnApart), 0.05f);
  }
}

}  // namespace
}  // namespace bv::testing
