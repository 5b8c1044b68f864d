#include "level/CheeseSpawner.h"

#include "LevelTestSupport.h"
#include "level/LevelSpawner.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace bv::testing {
namespace {

class CheeseSpawnerTest : public LevelSceneTest {
 protected:
  // A cheese spawner alone, the level height published as the power-up manager would.
  void Spawn(int levelHeight, std::uint64_t seed = 1) {
    Start(
        [levelHeight](World& w) {
          PowerupManager::levelHeight = levelHeight;
          SceneObject& game = w.CreateObject("GameManager");
          game.AddComponent<PointSystem>();
          game.SetActive(false);
          auto& spawner = w.CreateObject("CheeseSpawner").AddComponent<CheeseSpawner>();
          spawner.cheese = Marker("Cheese", "Cheese");
          spawner.gameManager = &game;
        },
        1.f / 60.f, seed);
    FirstFrames();
  }
};

TEST_F(CheeseSpawnerTest, CheeseLiesAtEvenHeightsClearOfTheTopWithinTheBand) {
  std::map<int, int> gaps;  // between successive pieces, the first counted from 0
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    Spawn(46, seed);
    ASSERT_FALSE(placed.empty());
    float last = 0.3f;
    for (const Placed& cheese : placed) {
      const float y = cheese.position.y;
      const float whole = y - 0.3f;
      ASSERT_NEAR(whole, std::round(whole), 1e-4) << y;
      EXPECT_EQ(static_cast<int>(std::round(whole)) % 2, 0) << y;
      EXPECT_GE(y, 4.3f - 1e-4);
      EXPECT_LE(y, 42.3f + 1e-4);
      EXPECT_LE(std::fabs(cheese.position.x), 2.2f);
      ++gaps[static_cast<int>(std::round(y - last))];
      last = y;
    }
  }
  // Gaps of 4, 6 and 8 come 2 : 2 : 1.
  ASSERT_EQ(gaps.size(), 3u);
  const double total = gaps[4] + gaps[6] + gaps[8];
  EXPECT_NEAR(gaps[4] / total, 0.4, 0.04);
  EXPECT_NEAR(gaps[6] / total, 0.4, 0.04);
  EXPECT_NEAR(gaps[8] / total, 0.2, 0.04);
}

TEST_F(CheeseSpawnerTest, EachPieceDrawsItsGapThenItsX) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Spawn(46, seed);
    Random::Seed(seed);
    std::vector<Vec3> expected;
    for (int y = 0;;) {
      y += Random::Range(3, 8);
      y += y % 2;
      if (46 - y < 4) break;
      expected.push_back({Random::Range(-2.2f, 2.2f), y + 0.3f, 0});
    }
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].position, expected[i]) << i;
  }
}

TEST_F(CheeseSpawnerTest, ALevelLowerThanEightHasNoCheese) {
  for (int height : {-4, 0, 1, 5, 7}) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(height);
      Spawn(height, seed);
      EXPECT_TRUE(placed.empty());
    }
  }
}

// A height past the highest course (set in a scene, or published from a record gone wrong) is
// taken as that course's height: the cheese stops below its top, and one line says so.
TEST_F(CheeseSpawnerTest, AHeightAboveTheHighestCourseIsTakenAsItsHeight) {
  constexpr int kTop = LevelSpawner::kMaxLevelHeight;
  Spawn(2 * kTop);
  ASSERT_FALSE(placed.empty());
  EXPECT_LE(placed.back().position.y, kTop - 4 + 0.3f + 0.01f);
  EXPECT_GE(placed.back().position.y, kTop - 12 + 0.3f - 0.01f);
  EXPECT_EQ(infoLines.front(), "level height" + std::to_string(kTop));
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(errorLines[0], "CheeseSpawner: a level height of 200000 is taken as 100000, as a course is 0 to 100000 high");
}

TEST_F(CheeseSpawnerTest, ThePointSystemHearsTheLevelHeightBeforeAnyCheese) {
  Spawn(46);
  ASSERT_FALSE(infoLines.empty());
  EXPECT_EQ(infoLines.front(), "level height46");
}

// The real order of a scene: the generator counts the platforms at creation, the power-up manager
// publishes the height on its first frame and only then does the cheese spawner read it, though
// it was created first.
TEST_F(CheeseSpawnerTest, TheCheeseSpawnerReadsTheHeightThePowerupManagerPublished) {
  SaveSystem::Save(SaveData{});  // level 1: 23 platforms, height 46
  Start([](World& w) {
    SceneObject& game = w.CreateObject("GameManager");
    game.AddComponent<PointSystem>();
    game.SetActive(false);
    auto& cheese = w.CreateObject("CheeseSpawner").AddComponent<CheeseSpawner>();
    cheese.cheese = Marker("Cheese", "Cheese");
    cheese.gameManager = &game;
    SceneObject& manager = w.CreateObject("PowerupManager");
    SceneObject& generator = w.CreateObject("LevelSpawner");
    auto& powerups = manager.AddComponent<PowerupManager>();
    powerups.gameManager = &game;
    powerups.levelSpawner = &generator;
    auto& spawner = generator.AddComponent<LevelSpawner>();
    spawner.gameManager = &game;
    spawner.powerupManager = &manager;
    spawner.WinPlatform = Marker("Win");
  });
  FirstFrames();

  EXPECT_EQ(world().FindByName("CheeseSpawner")->GetComponent<CheeseSpawner>()->levelHeight, 46);
  bool told = false;
  for (const std::string& line : infoLines) told = told || line == "level height46";
  EXPECT_TRUE(told);
  EXPECT_FALSE(world().FindAllWithTag("Cheese").empty());
}

}  // namespace
}  // namespace bv::testing
