/*
 * Builds small scenes around each spawner and checks where the obstacles land, how they keep their
 * distance, and that they move with their parent. The typed cases get a fresh world from each
 * Platform call, which runs the first frame so that the obstacles are already placed when it
 * returns. The last case wires a deck to its moving engine without the fixture.
 */
#include "level/MoveObstacleSpawner.h"
#include "level/ObstacleSpawner.h"

#include "LevelTestSupport.h"
#include "level/PlatformMoveEngine.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace bv::testing {
namespace {

// The two spawners behave alike, so every case runs for both.
template <class Spawner>
class ObstacleSpawnerTest : public LevelSceneTest {
 protected:
  // A platform at (x, y) whose spawner places `count` obstacles within `radius`; returns the
  // spawner's object.
  SceneObject* Platform(int count, float radius, std::uint64_t seed = 1, Vec3 at = {0.4f, 7, 0}) {
    // Belongs to the world Start builds, so a pointer from an earlier Platform call must not be
    // used after the next one.
    SceneObject* host = nullptr;
    Start(
        [&](World& w) {
          host = &w.CreateObject("Spawner");
          host->SetPosition(at);
          auto& spawner = host->AddComponent<Spawner>();
          // The fields are filled in after the component is added, which is in time because
          // placing waits for the first frame.
          spawner.obstacles = {Marker("Knife", "Obstacle"), Marker("Pan", "Obstacle")};
          spawner.numberOfObstacles = count;
          spawner.spawnRadius = radius;
        },
        1.f / 60.f, seed);
    FirstFrames();
    return host;
  }
};

using Spawners = ::testing::Types<ObstacleSpawner, MoveObstacleSpawner>;
TYPED_TEST_SUITE(ObstacleSpawnerTest, Spawners);

TYPED_TEST(ObstacleSpawnerTest, ObstaclesAreSpacedWithinTheRadiusAboveTheSpawner) {
  std::set<std::string> kinds;
  // Three obstacles have room at every seed: two already placed rule out at most 2 * 1.4 = 2.8 of
  // the 3 units of width.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SceneObject* host = this->Platform(3, 1.5f, seed);
    const Vec3 at = host->position();
    ASSERT_EQ(host->children().size(), 3u);
    std::vector<float> xs;
    for (SceneObject* obstacle : host->children()) {
      kinds.insert(obstacle->name());
      EXPECT_TRUE(obstacle->CompareTag("Obstacle"));
      const Vec3 p = obstacle->position();
      EXPECT_LE(std::fabs(p.x - at.x), 1.5f + 1e-5f);
      EXPECT_FLOAT_EQ(p.y, at.y + 0.65f);
      EXPECT_EQ(p.z, 0.f);
      for (float x : xs) EXPECT_GE(std::fabs(p.x - x), 0.7f - 1e-5f);
      xs.push_back(p.x);
    }
    EXPECT_EQ(host->GetComponent<TypeParam>()->obstaclePositions.size(), 3u);
  }
  // Copies carry their template's name, so over all the seeds both templates must have been
  // picked.
  EXPECT_EQ(kinds, (std::set<std::string>{"Knife", "Pan"}));
}

TYPED_TEST(ObstacleSpawnerTest, OffsetsCloserThanSevenTenthsAreRefused) {
  // Made without a world or object: the check needs only the offsets stored in obstaclePositions.
  TypeParam spawner;
  EXPECT_TRUE(spawner.IsValidPosition(0.3f));  // nothing placed yet
  spawner.obstaclePositions = {0, 1.5f};
  struct Case {
    float position;
    bool valid;
  };
  // Each offset is measured against both stored ones: 0.75 is 0.75 from either and passes, while
  // 0.81 is clear of 0 but only 0.69 from 1.5.
  for (const Case c : {Case{0.69f, false}, Case{0.75f, true}, Case{-0.69f, false}, Case{-0.71f, true},
                       Case{0.81f, false}, Case{2.25f, true}}) {
    EXPECT_EQ(spawner.IsValidPosition(c.position), c.valid) << c.position;
  }
}

TYPED_TEST(ObstacleSpawnerTest, ARadiusWithoutRoomPlacesWhatFitsAndSaysSoOnce) {
  struct Case {
    int count;
    float radius;
    size_t most;  // obstacles that can fit
  };
  // The width is twice the radius and neighbours need 0.7: a width of 1 holds two, 0 holds one,
  // and 2 holds three, as a fourth would need 2.1.
  for (const Case c : {Case{5, 0.5f, 2}, Case{2, 0, 1}, Case{4, 1, 3}}) {
    SCOPED_TRACE(c.count);
    SceneObject* host = this->Platform(c.count, c.radius);
    // Fewer than the most may fit, as a first obstacle in the middle of radius 0.5 leaves no room
    // on either side.
    EXPECT_GE(host->children().size(), 1u);
    EXPECT_LE(host->children().size(), c.most);
    EXPECT_EQ(this->errorLines.size(), 1u);
  }
}

TYPED_TEST(ObstacleSpawnerTest, ObstaclesMoveWithTheirPlatform) {
  SceneObject* host = this->Platform(2, 1.5f);
  const std::vector<SceneObject*> obstacles = host->children();
  std::vector<Vec3> offsets;
  for (SceneObject* o : obstacles) offsets.push_back(o->position() - host->position());

  host->Translate({0.9f, 0.25f, 0});
  this->driver().Advance(3);
  for (size_t i = 0; i < obstacles.size(); ++i) EXPECT_EQ(obstacles[i]->position() - host->position(), offsets[i]);
}

// On a moving platform the spawner sits on the deck, which its engine slides.
TEST(MoveObstacleSpawner, ObstaclesRideTheSlidingDeck) {
  // A plain TEST has no fixture to reset the process state, so it is done here before the world is
  // made.
  StaticReset::RunAll();
  World w;
  SceneObject* deck = nullptr;
  w.SetSceneRecipe([&](World& w) {
    SceneObject& platform = w.CreateObject("MovingPlatform");
    platform.SetPosition({0, 9, 0});
    deck = &w.CreateObject("Deck", &platform);
    auto& spawner = deck->AddComponent<MoveObstacleSpawner>();
    spawner.obstacles = {Marker("Knife", "Obstacle")};
    spawner.numberOfObstacles = 2;
    spawner.spawnRadius = 1;
    platform.AddComponent<PlatformMoveEngine>().platform = deck;
  });
  w.LoadSceneNow();
  HeadlessDriver driver(w, {.frameSeconds = 0.02f, .seed = 3});
  driver.Advance();
  ASSERT_EQ(deck->children().size(), 2u);
  const float offset = deck->children()[0]->position().x - deck->position().x;
  const float start = deck->position().x;

  // At 0.5 to 2 units a second, 0.6 s moves the deck 0.3 to 1.2 units, short of the turning point
  // at 1.3, so it cannot be back at its start.
  driver.Advance(30);
  EXPECT_NE(deck->position().x, start);
  EXPECT_NEAR(deck->children()[0]->position().x - deck->position().x, offset, 1e-5);
}

}  // namespace
}  // namespace bv::testing
