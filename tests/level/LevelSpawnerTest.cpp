#include "level/LevelSpawner.h"

#include "LevelTestSupport.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace bv::testing {
namespace {

using Chances = LevelSpawner::Chances;

// Copies are named "F<family>V<variant>" after their templates.
int FamilyOf(const Placed& p) { return p.name[1] - '0'; }
int VariantOf(const Placed& p) { return p.name[3] - '0'; }

std::vector<Template> Family(int family, int count) {
  std::vector<Template> variants;
  for (int v = 0; v < count; ++v) variants.push_back(Marker("F" + std::to_string(family) + "V" + std::to_string(v), "Platforms"));
  return variants;
}

std::vector<std::string> Lines(const Chances& chances) {
  std::vector<std::string> lines;
  for (int c : chances) lines.push_back(std::to_string(c));
  return lines;
}

bool ContainsRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

TEST(LevelSpawnerChances, FollowTheLevelAndAlwaysAddUpToOneHundred) {
  struct Case {
    int level;
    Chances chances;
  };
  const Case cases[] = {
      {-3, {80, 10, 0, 0, 0, 0, 10}},     {0, {80, 10, 0, 0, 0, 0, 10}},     {1, {78, 10, 2, 0, 0, 0, 10}},
      {5, {70, 10, 10, 0, 0, 0, 10}},     {10, {60, 10, 10, 10, 0, 0, 10}},  {15, {50, 10, 10, 10, 10, 0, 10}},
      {20, {40, 10, 10, 10, 10, 10, 10}}, {21, {38, 12, 10, 10, 10, 10, 10}}, {30, {20, 20, 20, 10, 10, 10, 10}},
      {40, {0, 20, 20, 20, 20, 10, 10}},  {41, {0, 20, 20, 20, 20, 10, 10}},  {100, {0, 20, 20, 20, 20, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    std::vector<std::string> lines;
    const int sink = log::AddSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
    LevelSpawner spawner;  // a fresh generator: at levels up to 20 the rule shifts its own list
    const Chances chances = spawner.ConfigurePlatformSpawnChancesByLevel(c.level);
    log::RemoveSink(sink);

    EXPECT_EQ(chances, c.chances);
    EXPECT_EQ(spawner.platformSpawnChances, c.chances);
    EXPECT_EQ(std::accumulate(chances.begin(), chances.end(), 0), 100);
    // Every chance on a line of its own up to level 40; nothing beyond.
    EXPECT_EQ(lines, c.level <= 40 ? Lines(c.chances) : std::vector<std::string>{});
  }
}

class LevelSpawnerTest : public LevelSceneTest {
 protected:
  // Saves the level and multiplier, then builds a scene whose generator builds the course.
  // `variants` gives each family's number of templates.
  void Build(int level, std::uint64_t seed = 1, int multiplier = 3, std::array<int, 7> variants = {4, 4, 4, 4, 4, 4, 4}) {
    if (level != savedLevel_ || multiplier != savedMultiplier_) {  // a save is slow; courses share it
      SaveData record;
      record.currentLevel = savedLevel_ = level;
      record.perLevelPlatformMultiplier = savedMultiplier_ = multiplier;
      SaveSystem::Save(record);
    }
    Start(
        [this, variants](World& w) {
          SceneObject& game = w.CreateObject("GameManager");
          game.AddComponent<PointSystem>();
          game.SetActive(false);  // as in the game scene at load
          SceneObject& manager = w.CreateObject("PowerupManager");
          powerups = &manager.AddComponent<PowerupManager>();
          spawner = &w.CreateObject("LevelSpawner").AddComponent<LevelSpawner>();
          spawner->cleans = Family(0, variants[0]);
          spawner->easyObsticle = Family(1, variants[1]);
          spawner->hardObstacle = Family(2, variants[2]);
          spawner->cleanMove = Family(3, variants[3]);
          spawner->easyMoveObstacle = Family(4, variants[4]);
          spawner->hardMoveOnstacle = Family(5, variants[5]);
          spawner->breakables = Family(6, variants[6]);
          spawner->WinPlatform = Marker("Win", "WinPlatform");
          spawner->gameManager = &game;
          spawner->powerupManager = &manager;
        },
        1.f / 60.f, seed);
    ASSERT_FALSE(placed.empty());
    ASSERT_EQ(placed.back().name, "Win");
    course.assign(placed.begin(), placed.end() - 1);
  }

  LevelSpawner* spawner = nullptr;
  PowerupManager* powerups = nullptr;
  std::vector<Placed> course;  // the regular platforms, in placing order

 private:
  int savedLevel_ = 0, savedMultiplier_ = 0;  // nothing saved yet (a fresh record says 1 and 3)
};

TEST_F(LevelSpawnerTest, LevelOneHasTwentyThreePlatformsAndWinsAtFortyFive) {
  Build(1);

  EXPECT_EQ(spawner->ReturnPlatformSpawnAmount(), 23);
  ASSERT_EQ(course.size(), 23u);
  for (size_t k = 0; k < course.size(); ++k) EXPECT_FLOAT_EQ(course[k].position.y, 2.f * k - 1) << k;
  EXPECT_EQ(placed.back().position, (Vec3{0, 45, 0}));
  EXPECT_EQ(powerups->WinningPlatformY, 45 + 2);  // what RecieveWinningPlatformY(45) makes of it
  EXPECT_TRUE(ContainsRun(infoLines, {"78", "10", "2", "0", "0", "0", "10", "current Level1"}));
  EXPECT_TRUE(errorLines.empty());
}

TEST_F(LevelSpawnerTest, NoRegularPlatformsLeavesOnlyTheWinningPlatformAtMinusOne) {
  for (int level : {-7, -10}) {  // 3 x level + 20 platforms: -1 and -10
    SCOPED_TRACE(level);
    Build(level);
    EXPECT_TRUE(course.empty());
    EXPECT_EQ(placed.back().position, (Vec3{0, -1, 0}));
    EXPECT_EQ(powerups->WinningPlatformY, -1 + 2);
    EXPECT_TRUE(ContainsRun(infoLines, {"80", "10", "0", "0", "0", "0", "10", "current Level" + std::to_string(level)}));
  }
}

TEST_F(LevelSpawnerTest, EveryPlatformIsDrawnFamilyThenVariantThenX) {
  Build(27, 42);  // a mix of every family
  Random::Seed(42);
  const Chances chances = LevelSpawner().ConfigurePlatformSpawnChancesByLevel(27);
  auto family = [&] {
    int d = Random::Range(1, 101), f = 0;
    while ((d -= chances[f]) > 0) ++f;
    return f;
  };
  bool lastBreakable = false;
  ASSERT_EQ(course.size(), 101u);
  for (const Placed& p : course) {
    int f = family();
    while (lastBreakable && f == 6) f = family();
    lastBreakable = f == 6;
    const int v = Random::Range(0, 4);
    float x = 0;
    if (f <= 2) x = Random::Range(spawner->platformMinimumX[v], spawner->platformMaximumX[v]);
    if (f == 6) x = Random::Range(-0.8f, 0.8f);
    ASSERT_EQ(p.name, "F" + std::to_string(f) + "V" + std::to_string(v)) << p.position.y;
    ASSERT_FLOAT_EQ(p.position.x, x) << p.position.y;
  }
}

TEST_F(LevelSpawnerTest, PlacementRulesHoldOverManyCourses) {
  struct Case {
    int level;
    std::vector<int> absentFamilies;
  };
  for (const Case& c : {Case{1, {3, 4, 5}}, Case{27, {}}, Case{40, {0}}, Case{60, {0}}}) {
    SCOPED_TRACE(c.level);
    int platforms = 0, breakablePairs = 0, breakableFirst = 0;
    std::array<int, 7> seen{};
    for (std::uint64_t seed = 1; platforms < 10000; ++seed) {
      Build(c.level, seed);
      breakableFirst += FamilyOf(course.front()) == 6;
      for (size_t k = 0; k < course.size(); ++k) {
        const Placed& p = course[k];
        const int f = FamilyOf(p), v = VariantOf(p);
        ++seen[f];
        if (k > 0) breakablePairs += f == 6 && FamilyOf(course[k - 1]) == 6;
        if (f >= 3 && f <= 5) {
          EXPECT_EQ(p.position.x, 0.f) << p.name;
        }
        if (f == 6) {
          EXPECT_LE(std::fabs(p.position.x), 0.8f) << p.name;
        }
        if (f <= 2) {
          EXPECT_GE(p.position.x, spawner->platformMinimumX[v]) << p.name;
          EXPECT_LE(p.position.x, spawner->platformMaximumX[v]) << p.name;
        }
      }
      platforms += static_cast<int>(course.size());
    }
    EXPECT_EQ(breakablePairs, 0);
    EXPECT_GT(breakableFirst, 0);  // the very first platform may be breakable
    for (int f : c.absentFamilies) EXPECT_EQ(seen[f], 0) << "family " << f;
    EXPECT_GT(seen[6], platforms / 20);  // the breakable family keeps its share
  }
}

TEST_F(LevelSpawnerTest, AFamilyWithFewerThanFourTemplatesWrapsAndAnEmptyOneIsLeftOut) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Build(1, seed, 3, {2, 4, 4, 4, 4, 4, 0});
    int breakableSlots = 23 - static_cast<int>(course.size());
    for (const Placed& p : course) {
      EXPECT_NE(FamilyOf(p), 6);
      if (FamilyOf(p) == 0) {
        EXPECT_LT(VariantOf(p), 2) << p.name;
      }
      // The platforms left out keep their slots: every height is still one of the course's.
      const int y = static_cast<int>(p.position.y);
      EXPECT_TRUE(y % 2 != 0 && y >= -1 && y <= 43) << y;
    }
    EXPECT_EQ(placed.back().position, (Vec3{0, 45, 0}));
    EXPECT_EQ(errorLines.size(), breakableSlots > 0 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace bv::testing
