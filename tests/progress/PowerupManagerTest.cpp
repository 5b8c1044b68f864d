#include "player/ChefScene.h"

#include "platform/engine/Random.h"

#include <cmath>
#include <set>

namespace bv {
namespace {

using testing::ChefScene;
using testing::ChefSceneOptions;
using testing::kPickupNames;

struct Placed {
  int kind;
  float y;
};

class PowerupManagerTest : public ChefScene {
 protected:
  // Pickups lying in the level, in the order they were placed.
  std::vector<Placed> Pickups() {
    std::vector<Placed> out;
    for (auto& o : world().objects())
      for (int kind = 0; kind < 3; ++kind)
        if (o->name() == kPickupNames[kind] && !o->destroyPending()) out.push_back({kind, o->position().y});
    return out;
  }

  // The lines of the first generation pass, from its "Generating Powerups" on.
  std::vector<std::string> FirstPassLog() const {
    auto from = std::find(infoLinesAtStart.begin(), infoLinesAtStart.end(), "Generating Powerups");
    return {from, infoLinesAtStart.end()};
  }

  static bool EvenPlusLift(float y) {
    const float base = y - 0.3f;
    return std::fabs(base - std::round(base)) < 1e-4f && static_cast<int>(std::round(base)) % 2 == 0;
  }
};

// What the first pass may place, from the room above the start, the level and what is already on.
struct FreeCase {
  const char* name;
  int level;
  int platforms;  // the level height is twice this
  bool jetOn, shieldOn;
  std::vector<int> free;
  bool roomForAll;  // every free power-up fits, whatever the draws
};

class FreeListTest : public PowerupManagerTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeListTest, TheFirstPassOffersWhatHasRoomAndIsNotOn) {
  const FreeCase& c = GetParam();
  for (std::uint64_t s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    seed = s;
    Start({.level = c.level, .platformCount = c.platforms}, [&] {
      PowerupManager::cheeseJetActive = c.jetOn;
      PowerupManager::shieldActive = c.shieldOn;
    });
    EXPECT_EQ(PowerupManager::levelHeight, 2 * c.platforms);

    const std::vector<std::string> log = FirstPassLog();
    std::vector<int> offered;
    for (const std::string& line : log)
      if (line.starts_with("value ")) offered.push_back(std::stoi(line.substr(6)));
    EXPECT_EQ(offered, c.free);
    const bool shieldOffered = std::count(c.free.begin(), c.free.end(), 1) == 1;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Shield Was Added"), shieldOffered ? 1 : 0);

    // Each free power-up at most once; one left out only when the pass ran out of room.
    std::multiset<int> placed;
    for (const Placed& p : Pickups()) placed.insert(p.kind);
    for (int kind : placed) EXPECT_EQ(std::count(c.free.begin(), c.free.end(), kind), 1) << kind;
    EXPECT_LE(placed.size(), c.free.size());
    const bool bypassed = std::count(log.begin(), log.end(), "BYPASSED MINIMAL: Clearng FreeToSpawnPowerup!") == 1;
    EXPECT_EQ(placed.size() < c.free.size(), bypassed);
    if (c.roomForAll) {
      EXPECT_EQ(placed.size(), c.free.size());
    }
    EXPECT_TRUE(powerups().freeToSpawnPowerups.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FreeListTest,
    ::testing::Values(FreeCase{"Level1Height46ShieldOnly", 1, 23, false, false, {1}, true},
                      FreeCase{"JetNeedsMoreThan50", 1, 25, false, false, {1}, true},
                      FreeCase{"JetFreeAt52", 1, 26, false, false, {0, 1}, false},
                      FreeCase{"ShieldNeedsMoreThan30", 1, 15, false, false, {}, true},
                      FreeCase{"ShieldFreeAt32", 1, 16, false, false, {1}, false},
                      FreeCase{"NoWrenchOnLevel14", 14, 100, false, false, {0, 1}, true},
                      FreeCase{"WrenchFromLevel15", 15, 100, false, false, {0, 1, 2}, true},
                      FreeCase{"ActiveOnesStayOut", 15, 100, true, true, {2}, true},
                      FreeCase{"WrenchAloneIsChosenAtOnce", 15, 23, false, true, {2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A platform count the generator was handed without its bounds: twice it, wrapped to 32 bits,
// was a height of about 2^31 for a count below -2^30.
TEST_F(PowerupManagerTest, TheLevelHeightStaysWithinTheHighestCourse) {
  const struct {
    int platforms, height;
  } cases[] = {{-1'073'741'825, 0}, {-1, 0}, {LevelSpawner::kMaxPlatforms + 1, LevelSpawner::kMaxLevelHeight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platforms);
    Start({.level = 15, .platformCount = c.platforms});
    EXPECT_EQ(PowerupManager::levelHeight, c.height);
    for (const Placed& p : Pickups()) EXPECT_LT(p.y, static_cast<float>(c.height));
    EXPECT_EQ(Pickups().empty(), c.height == 0);
  }
}

TEST_F(PowerupManagerTest, Level1PlacesOneShieldLowDownAndLaterPassesNothing) {
  for (std::uint64_t s = 1; s <= 20; ++s) {
    SCOPED_TRACE(s);
    seed = s;
    Start({.level = 1, .platformCount = 23});
    const std::vector<Placed> placed = Pickups();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].kind, 1);
    EXPECT_TRUE(EvenPlusLift(placed[0].y)) << placed[0].y;
    EXPECT_GE(placed[0].y, 10.3f - 1e-4f);
    EXPECT_LE(placed[0].y, 20.3f + 1e-4f);
    EXPECT_EQ(FirstPassLog(), (std::vector<std::string>{"Generating Powerups", "Shield Was Added", "value 1",
                                                         "Shield Instantiates", "Removed - 1", "Left : "}));

    // Near the top every step above the last placement runs a pass that finds nothing.
    chef->SetPosition({0, 44, 0});
    Frames(5);
    EXPECT_EQ(infoLines, std::vector<std::string>(5, "Generating Powerups"));
    EXPECT_EQ(Pickups().size(), 1u);
  }
}

// The draws of a pass come in a fixed order: the height, then the kind (redrawn until it is still
// free), then the growing gap; the kind is drawn up to the pass's starting count.
TEST_F(PowerupManagerTest, APassDrawsTheHeightThenTheKindThenTheGap) {
  for (std::uint64_t s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    seed = s;
    Start({.level = 15, .platformCount = 100});

    Random::Seed(s);
    std::vector<int> free{0, 1, 2};
    const int n = 3;
    int height = 0, gap = 0;
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < n; ++i) {
      height += Random::Range(10, 20);
      height += height % 2;
      int kind = 0;
      do {
        kind = Random::Range(free.front(), n);
      } while (std::find(free.begin(), free.end(), kind) == free.end());
      expected.emplace_back(kind, height + 0.3f);
      std::erase(free, kind);
      gap += Random::Range(10, 20);
      height += gap;
    }

    std::vector<std::pair<int, float>> placed;
    for (const Placed& p : Pickups()) placed.emplace_back(p.kind, p.y);
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(powerups().minimalSpawnY, height);
    EXPECT_EQ(powerups().spawnDelayY, gap);
  }
}

TEST_F(PowerupManagerTest, PassesFollowTheClimbWithGrowingGapsAndKeepClearOfTheTop) {
  seed = 7;
  Start({.level = 15, .platformCount = 400});
  // The chef steps just above each last placement height, so every pass runs as soon as it can.
  for (int i = 0; i < 100; ++i) {
    chef->SetPosition({0, powerups().minimalSpawnY + 0.5f, 0});
    Frames(1);
  }
  const std::vector<Placed> placed = Pickups();
  ASSERT_GT(placed.size(), 6u);
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(EvenPlusLift(placed[i].y)) << placed[i].y;
    EXPECT_LE(placed[i].y - 0.3f, 800 - 20);
    // Each gap adds the next gap draw to all earlier ones: the n-th is at least 10 (n + 1).
    if (i > 0) {
      EXPECT_GE(placed[i].y - placed[i - 1].y, 10.f * (i + 1) - 1e-3f);
    }
  }
  EXPECT_LE(800 - powerups().minimalSpawnY, 30);  // stopped once nothing had room
}

TEST_F(PowerupManagerTest, TheJetHoldsTheShieldAndWrenchTimeButNotItsOwn) {
  Start();
  powerups().ActivateShield();
  powerups().ActivateWrench();
  Frames(50);
  const float shieldLeft = powerups().shieldTimer, wrenchLeft = powerups().wrenchTimer;
  EXPECT_NEAR(shieldLeft, 14, 1e-3f);
  EXPECT_NEAR(wrenchLeft, 29, 1e-3f);

  powerups().ActivateCheeseJet();
  int flightSteps = 0;
  while (PowerupManager::cheeseJetActive && flightSteps < 1000) {
    Frames(1);
    ++flightSteps;
  }
  EXPECT_NEAR(flightSteps, 425, 1);  // 8.5 s
  EXPECT_FLOAT_EQ(powerups().shieldTimer, shieldLeft);
  EXPECT_FLOAT_EQ(powerups().wrenchTimer, wrenchLeft);
  EXPECT_FLOAT_EQ(powerups().jetCheeseTimer, 8.5f);
  EXPECT_FALSE(Shown("cheeseJetEquip"));
  EXPECT_EQ(Played("powerupAboutToEndSound"), 1);
  EXPECT_TRUE(PowerupManager::invulnerabilityActive);

  Frames(50);
  EXPECT_NEAR(powerups().shieldTimer, shieldLeft - 1, 1e-3f);
  EXPECT_TRUE(PowerupManager::shieldActive && PowerupManager::wrenchActive);
}

// Shield and wrench run out alike: shown, blinking every step for the last two seconds, then off
// with a warning sound and one more second of protection, the timer back at full length.
struct TimedCase {
  const char* name;
  void (PowerupManager::*activate)();
  bool* active;
  float PowerupManager::*timer;
  float fullTime;
  const char* visual;
};

class TimedPowerupTest : public PowerupManagerTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedPowerupTest, ItBlinksAtTheEndAndLeavesASecondOfProtection) {
  const TimedCase& c = GetParam();
  Start();
  (powerups().*c.activate)();
  EXPECT_TRUE(*c.active);
  EXPECT_TRUE(Shown(c.visual));

  std::vector<bool> shown;
  while (*c.active && shown.size() < 5000) {
    Frames(1);
    shown.push_back(Shown(c.visual));
    // The activation protects for its first second only.
    if (shown.size() == 48) {
      EXPECT_TRUE(PowerupManager::invulnerabilityActive);
    }
    if (shown.size() == 52) {
      EXPECT_FALSE(PowerupManager::invulnerabilityActive);
    }
  }
  const int steps = static_cast<int>(shown.size());
  EXPECT_NEAR(steps, c.fullTime / 0.02f, 1.5f);
  const int blinkFrom = static_cast<int>(std::find(shown.begin(), shown.end(), false) - shown.begin());
  EXPECT_NEAR(steps - blinkFrom, 100, 2);  // the last two seconds
  for (int i = blinkFrom + 1; i < steps - 1; ++i) EXPECT_NE(shown[i], shown[i - 1]) << "step " << i;
  EXPECT_FALSE(shown.back());
  EXPECT_FLOAT_EQ(powerups().*c.timer, c.fullTime);
  EXPECT_EQ(Played("powerupAboutToEndSound"), 1);

  Frames(48);
  EXPECT_TRUE(PowerupManager::invulnerabilityActive);
  Frames(4);
  EXPECT_FALSE(PowerupManager::invulnerabilityActive);
  EXPECT_FALSE(Shown(c.visual));
}

INSTANTIATE_TEST_SUITE_P(
    RunOut, TimedPowerupTest,
    ::testing::Values(TimedCase{"Shield", &PowerupManager::ActivateShield, &PowerupManager::shieldActive,
                                &PowerupManager::shieldTimer, 15, "shieldEquip"},
                      TimedCase{"Wrench", &PowerupManager::ActivateWrench, &PowerupManager::wrenchActive,
                                &PowerupManager::wrenchTimer, 30, "wrenchEquip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerupManagerTest, TheJetClearsEveryPickupAndTheNextPassStartsWhereTheFlightEnded) {
  Start({.level = 15, .platformCount = 200});
  ASSERT_EQ(Pickups().size(), 3u);  // all above the chef
  body().SetVelocity({1.5f, -7});

  powerups().ActivateCheeseJet();
  EXPECT_EQ(body().velocity(), Vec2(1.5f, 0));
  EXPECT_TRUE(Shown("cheeseJetEquip"));
  EXPECT_EQ(Played("cheeseJetActiveSound"), 1);
  EXPECT_TRUE(PowerupManager::invulnerabilityActive);
  Frames(1);
  EXPECT_TRUE(Pickups().empty());

  // No pass while flying, however high the chef gets; the step that ends the flight runs one.
  for (int steps = 0; PowerupManager::cheeseJetActive && steps < 1000; ++steps) {
    ASSERT_TRUE(Pickups().empty()) << "step " << steps;
    Frames(1);
  }
  ASSERT_FALSE(PowerupManager::cheeseJetActive);
  const float endedAt = chef->position().y;  // within a step's climb of where the pass began
  EXPECT_GT(endedAt, 40.f);
  const std::vector<Placed> placed = Pickups();
  ASSERT_FALSE(placed.empty());
  EXPECT_GE(placed.front().y, std::floor(endedAt - 0.2f) + 10.3f - 1e-3f);
  EXPECT_LE(placed.front().y, std::floor(endedAt) + 21.3f + 1e-3f);
}

TEST_F(PowerupManagerTest, AFlightPastTheWinningHeightEndsThereAndTellsTheChefOnce) {
  Start({.winningPlatformY = 10});  // the winning height is 12
  Release();
  powerups().ActivateCheeseJet();
  ASSERT_TRUE(RunUntil([&] { return !PowerupManager::cheeseJetActive; }, 1000));

  EXPECT_TRUE(powerups().playerReachedWinYOnce);
  EXPECT_GT(chef->position().y, 12.f);
  EXPECT_LT(chef->position().y, 12.5f);
  EXPECT_FALSE(Shown("cheeseJetEquip"));
  EXPECT_EQ(Played("powerupAboutToEndSound"), 0);
  EXPECT_FALSE(PowerupManager::invulnerabilityActive);  // the activation's second is long over
  EXPECT_FLOAT_EQ(engine().jumpForce, 8);
  EXPECT_FALSE(engine().playerWon);  // the landing on the platform ends the level, not the height

  // Told once: the weaker bounce slows under gravity instead of being given again every step.
  Frames(10);
  EXPECT_GT(chef->position().y, 12.f);
  EXPECT_LT(body().velocity().y, 5.f);
}

}  // namespace
}  // namespace bv
