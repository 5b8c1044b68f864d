#include "level/LevelSpawner.h"

#include "LevelTestSupport.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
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

// The chances by level as the design table gives them, row by row.
Chances TableRow(int L) {
  if (L <= 0) return {80, 10, 0, 0, 0, 0, 10};
  if (L <= 5) return {80 - 2 * L, 10, 2 * L, 0, 0, 0, 10};
  if (L <= 10) return {80 - 2 * L, 10, 10, 2 * (L - 5), 0, 0, 10};
  if (L <= 15) return {80 - 2 * L, 10, 10, 10, 2 * (L - 10), 0, 10};
  if (L <= 20) return {80 - 2 * L, 10, 10, 10, 10, 2 * (L - 15), 10};
  if (L <= 25) return {80 - 2 * L, 10 + 2 * (L - 20), 10, 10, 10, 10, 10};
  if (L <= 30) return {80 - 2 * L, 20, 10 + 2 * (L - 25), 10, 10, 10, 10};
  if (L <= 35) return {80 - 2 * L, 20, 20, 10 + 2 * (L - 30), 10, 10, 10};
  if (L <= 40) return {80 - 2 * L, 20, 20, 20, 10 + 2 * (L - 35), 10, 10};
  return {0, 20, 20, 20, 20, 10, 10};
}

TEST(LevelSpawnerChances, FollowTheTableAtEveryLevelAndAlwaysAddUpToOneHundred) {
  // The table's own spot values first, so that the row function above is itself checked.
  EXPECT_EQ(TableRow(1), (Chances{78, 10, 2, 0, 0, 0, 10}));
  EXPECT_EQ(TableRow(10), (Chances{60, 10, 10, 10, 0, 0, 10}));
  EXPECT_EQ(TableRow(20), (Chances{40, 10, 10, 10, 10, 10, 10}));
  EXPECT_EQ(TableRow(21), (Chances{38, 12, 10, 10, 10, 10, 10}));
  EXPECT_EQ(TableRow(30), (Chances{20, 20, 20, 10, 10, 10, 10}));
  EXPECT_EQ(TableRow(40), (Chances{0, 20, 20, 20, 20, 10, 10}));

  for (int level : {-1000, -3}) ASSERT_EQ(TableRow(level), TableRow(0));
  for (int level = -3; level <= 120; ++level) {
    SCOPED_TRACE(level);
    std::vector<std::string> lines;
    const int sink = log::AddSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
    LevelSpawner spawner;  // a fresh generator: at levels up to 20 the rule shifts its own list
    const Chances chances = spawner.ConfigurePlatformSpawnChancesByLevel(level);
    log::RemoveSink(sink);

    EXPECT_EQ(chances, TableRow(level));
    EXPECT_EQ(spawner.platformSpawnChances, chances);
    EXPECT_EQ(std::accumulate(chances.begin(), chances.end(), 0), 100);
    // Every chance on a line of its own up to level 40; nothing beyond.
    EXPECT_EQ(lines, level <= 40 ? Lines(chances) : std::vector<std::string>{});
  }
}

// One platform's draws, replayed from the shared generator in the order the course makes them.
struct Draw {
  int family, variant;
  float x;
  bool redrawn;  // the first family draw came out breakable right after a breakable
};

std::vector<Draw> ReplayDraws(int level, std::uint64_t seed, int platforms) {
  Random::Seed(seed);
  const LevelSpawner bounds;
  const Chances chances = LevelSpawner().ConfigurePlatformSpawnChancesByLevel(level);
  auto family = [&] {
    int d = Random::Range(1, 101), f = 0;
    while ((d -= chances[f]) > 0) ++f;
    return f;
  };
  std::vector<Draw> draws;
  bool lastBreakable = false;
  for (int k = 0; k < platforms; ++k) {
    int f = family();
    const bool redrawn = lastBreakable && f == 6;
    while (lastBreakable && f == 6) f = family();
    lastBreakable = f == 6;
    const int v = Random::Range(0, 4);
    float x = 0;
    if (f <= 2) x = Random::Range(bounds.platformMinimumX[v], bounds.platformMaximumX[v]);
    if (f == 6) x = Random::Range(-0.8f, 0.8f);
    draws.push_back({f, v, x, redrawn});
  }
  return draws;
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

// The level and multiplier come from the save record, which may hold any pair of numbers.
TEST_F(LevelSpawnerTest, AnyLevelAndMultiplierGiveABuildableCourse) {
  struct Case {
    int level, multiplier;
    int platforms;
    bool bounded;
  };
  const Case cases[] = {
      {INT32_MAX, INT32_MAX, 21, false},  // (2^31 - 1)^2 + 20 wraps to 21, as the record's peers compute it
      {INT32_MIN, 1, 0, true},            // negative: no regular platform
      {1'000'000, 3, LevelSpawner::kMaxPlatforms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " x " + std::to_string(c.multiplier));
    Build(c.level, 1, c.multiplier);
    EXPECT_EQ(spawner->ReturnPlatformSpawnAmount(), c.platforms);
    EXPECT_EQ(course.size(), static_cast<std::size_t>(c.platforms));
    ASSERT_EQ(errorLines.size(), c.bounded ? 1u : 0u);
    for (const std::string& line : errorLines) EXPECT_NE(line.find("as a course has 0 to 50000"), std::string::npos);
  }
}

TEST_F(LevelSpawnerTest, EveryPlatformIsDrawnFamilyThenVariantThenX) {
  Build(27, 42);  // a mix of every family
  const std::vector<Draw> draws = ReplayDraws(27, 42, 101);
  ASSERT_EQ(course.size(), draws.size());
  for (size_t k = 0; k < course.size(); ++k) {
    const Draw& d = draws[k];
    ASSERT_EQ(course[k].name, "F" + std::to_string(d.family) + "V" + std::to_string(d.variant)) << k;
    ASSERT_EQ(course[k].position, (Vec3{d.x, 2.f * k - 1, 0})) << k;
  }
  // The seed brings a breakable drawn right after a breakable, so the redraw is in the replay.
  EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const Draw& d) { return d.redrawn; }));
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
      ASSERT_EQ(static_cast<int>(course.size()), spawner->platformSpawnAmount);
      EXPECT_EQ(placed.back().position, (Vec3{0, 2.f * course.size() - 1, 0}));  // on top, two above the last
      breakableFirst += FamilyOf(course.front()) == 6;
      for (size_t k = 0; k < course.size(); ++k) {
        const Placed& p = course[k];
        const int f = FamilyOf(p), v = VariantOf(p);
        ++seen[f];
        EXPECT_EQ(p.position.y, 2.f * k - 1) << p.name;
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

// A family short of templates: a drawn variant wraps into the ones there are, an empty family is
// stood in for by the plain static family, and only with that empty too is the slot left out. The
// draws are the same in every case, and each short family is reported once.
TEST_F(LevelSpawnerTest, AFamilyShortOfTemplatesKeepsTheDrawsAndTheHeights) {
  for (const std::array<int, 7> counts : {std::array<int, 7>{2, 4, 4, 4, 4, 4, 0}, std::array<int, 7>{0, 3, 4, 4, 4, 4, 0}}) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(::testing::Message() << "plain " << counts[0] << ", seed " << seed);
      Build(1, seed, 3, counts);
      std::vector<Placed> expected;
      std::set<int> shortFamilies;
      int k = 0;
      for (const Draw& d : ReplayDraws(1, seed, 23)) {
        const float y = 2.f * k++ - 1;
        if (counts[d.family] < 4) shortFamilies.insert(d.family);
        const int source = counts[d.family] == 0 ? 0 : d.family;
        if (counts[source] == 0) continue;
        expected.push_back({"F" + std::to_string(source) + "V" + std::to_string(d.variant % counts[source]), {d.x, y, 0}});
      }
      ASSERT_EQ(course.size(), expected.size());
      for (size_t i = 0; i < course.size(); ++i) {
        EXPECT_EQ(course[i].name, expected[i].name) << i;
        EXPECT_EQ(course[i].position, expected[i].position) << i;
      }
      EXPECT_EQ(placed.back().position, (Vec3{0, 45, 0}));
      EXPECT_EQ(errorLines.size(), shortFamilies.size());
    }
  }
}

}  // namespace
}  // namespace bv::testing
