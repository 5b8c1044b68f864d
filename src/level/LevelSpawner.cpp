#include "level/LevelSpawner.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/math/IntMath.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bv {
namespace {

constexpr int kFirstPlatformY = -1;
constexpr int kBasePlatforms = 20;  // platforms of every course on top of the per-level ones
constexpr float kBreakableHalfRange = 0.8f;

}  // namespace

void LevelSpawner::OnCreate() {
  platforms = {cleans, easyObsticle, hardObstacle, cleanMove, easyMoveObstacle, hardMoveOnstacle, breakables};

  // The "GameManager" object is still inactive here, so its point system has not been created;
  // its record readers only load the save file and work all the same.
  PointSystem* points = ComponentOf<PointSystem>(gameManager);
  if (!points) {
    log::Error("LevelSpawner: gameManager carries no PointSystem, so the level is unknown and no course is built; "
               "assign the \"GameManager\" object to gameManager");
    return;
  }
  currentLevel = points->ReturnCurrentLevel();
  PlatformYPos = kFirstPlatformY;
  // Both numbers come from the save record, which any record written by hand or by an older
  // build may have filled: the count wraps to 32 bits as the record's peers compute it, and is
  // kept from 0 (no regular platform) to where a course would no longer fit in memory (or take
  // long to build). No level a player can reach comes near either end.
  const int multiplier = points->ReturnPerLevelPlatformMultiplier();
  const int wanted = WrapToInt32(std::int64_t{currentLevel} * multiplier + kBasePlatforms);
  platformSpawnAmount = std::clamp(wanted, 0, kMaxPlatforms);
  if (platformSpawnAmount != wanted) {
    log::Error("LevelSpawner: level " + std::to_string(currentLevel) + " with " + std::to_string(multiplier) +
               " platforms a level asks for " + std::to_string(wanted) + " platforms; building " +
               std::to_string(platformSpawnAmount) + ", as a course has 0 to " + std::to_string(kMaxPlatforms));
  }
  GenerateLevel(platformSpawnAmount, currentLevel);
  log::Info("current Level" + std::to_string(currentLevel));
}

int LevelSpawner::BoundedLevelHeight(std::int64_t height, const char* who) {
  const auto bounded = static_cast<int>(std::clamp<std::int64_t>(height, 0, kMaxLevelHeight));
  if (bounded != height)
    log::Error(std::string(who) + ": a level height of " + std::to_string(height) + " is taken as " +
               std::to_string(bounded) + ", as a course is 0 to " + std::to_string(kMaxLevelHeight) + " high");
  return bounded;
}

LevelSpawner::Chances LevelSpawner::ConfigurePlatformSpawnChancesByLevel(int level) {
  if (level <= 20) {
    // The base list as constructed, shifted in place.
    iterationGoal = 10;
    loopCountByIteration = level;
  } else if (level <= 40) {
    platformSpawnChances = {40, 10, 10, 10, 10, 10, 10};
    iterationGoal = 20;
    loopCountByIteration = level - 20;
  } else {
    platformSpawnChances = {0, 20, 20, 20, 20, 10, 10};
    return platformSpawnChances;
  }

  // Each step moves 2 percent from the plain static family to the first of families 1 to 5 that
  // is still below the goal; the breakable family is never scanned.
  for (int step = 0; step < loopCountByIteration; ++step) {
    for (int family = 1; family < kFamilies - 1; ++family) {
      if (platformSpawnChances[family] < iterationGoal) {
        platformSpawnChances[family] += 2;
        platformSpawnChances[0] -= 2;
        break;
      }
    }
  }
  for (int chance : platformSpawnChances) log::Info(std::to_string(chance));
  return platformSpawnChances;
}

int LevelSpawner::DrawFamily() const {
  int d = Random::Range(1, 101);
  for (int family = 0; family < kFamilies; ++family) {
    d -= configuredSpawnChances[family];
    if (d <= 0) return family;
  }
  return 0;  // unreachable while the chances add up to 100
}

void LevelSpawner::GenerateLevel(int platformAmount, int level) {
  configuredSpawnChances = ConfigurePlatformSpawnChancesByLevel(level);

  for (int i = 0; i < platformAmount; ++i) {
    int family = DrawFamily();
    // Never two breakables in a row. The breakable chance is 10 at every level, so the redraw
    // ends after a few tries.
    if (!canSpawnBreakable)
      while (family == kBreakableFamily) family = DrawFamily();
    platformTypeChosenIndex = family;
    canSpawnBreakable = family != kBreakableFamily;

    const int variant = Random::Range(0, kVariants);
    platformMinMaxIndex = variant;

    float x = 0;  // moving families carry their own sideways motion
    if (family <= 2)
      x = Random::Range(platformMinimumX[variant], platformMaximumX[variant]);
    else if (family == kBreakableFamily)
      x = Random::Range(-kBreakableHalfRange, kBreakableHalfRange);

    PlacePlatform(family, variant, x);
    PlatformYPos += kPlatformGap;
  }

  if (WinPlatform)
    world().Place(WinPlatform, {0, static_cast<float>(PlatformYPos), 0});
  else
    log::Error("LevelSpawner: WinPlatform is not assigned, so the course has no winning platform");

  PowerupManager* powerups = ComponentOf<PowerupManager>(powerupManager);
  if (powerups)
    powerups->RecieveWinningPlatformY(PlatformYPos);
  else
    log::Error("LevelSpawner: powerupManager carries no PowerupManager to tell the winning height to");
}

void LevelSpawner::PlacePlatform(int family, int variant, float x) {
  // A family should hold four variants. With fewer, the drawn variant wraps into the ones there
  // are (the draws stay the same). A family with none is stood in for by the plain static family,
  // so the course keeps a platform every two units and stays climbable.
  const int source = platforms[family].empty() ? 0 : family;
  const std::vector<Template>& variants = platforms[source];
  const Template* chosen = variants.empty() ? nullptr : &variants[variant % variants.size()];
  const bool missing = !chosen || !*chosen;
  if ((missing || source != family || static_cast<int>(variants.size()) < kVariants) && !reportedShort_[family]) {
    reportedShort_[family] = true;
    const char* outcome = missing            ? " has no template to place, so its platforms are left out"
                          : source != family ? " has no templates, so plain static platforms stand in for it"
                                             : " has fewer than four templates, so its variants repeat";
    log::Error("LevelSpawner: platform family " + std::to_string(family) + outcome +
               "; give each family four templates");
  }
  // Stepped only near the view: a long course costs a frame no more than a short one.
  if (!missing) world().KeepToWindow(world().Place(*chosen, {x, static_cast<float>(PlatformYPos), 0}));
}

}  // namespace bv
