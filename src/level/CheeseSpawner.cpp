#include "level/CheeseSpawner.h"

#include "level/LevelSpawner.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "progress/PointSystem.h"

namespace bv {
namespace {

constexpr int kMinGap = 3, kMaxGap = 7;  // drawn gaps; rounding up to even makes them 4, 6 or 8
constexpr int kTopClearance = 4;         // no cheese within this many units of the level height
constexpr float kAbovePlatform = 0.3f;

}  // namespace

void CheeseSpawner::SpawnCheese() {
  if (levelHeight == 0) levelHeight = PowerupManager::levelHeight;
  // The pieces go up the whole height, so it is bounded first, wherever it came from.
  levelHeight = LevelSpawner::BoundedLevelHeight(levelHeight, "CheeseSpawner");

  // Taken with GetComponent: the "GameManager" object may still be inactive.
  if (PointSystem* points = ComponentOf<PointSystem>(gameManager))
    points->FetchDuringHeightOnLevelStart(levelHeight);
  else
    log::Error("CheeseSpawner: gameManager carries no PointSystem, so the run's distance has no level height");

  if (!cheese) {
    log::Error("CheeseSpawner: cheese is not assigned, so the level has no cheese");
    return;
  }
  for (int i = 0; i < levelHeight; ++i) {
    const int d = Random::Range(kMinGap, kMaxGap + 1);
    spawnYDelay = d;
    int y = minimalCheeseSpawnY + d;
    if (y % 2 != 0) ++y;
    minimalCheeseSpawnY = y;
    if (levelHeight - y < kTopClearance) break;
    const float x = Random::Range(-cheeseSpawnRange, cheeseSpawnRange);
    world().KeepToWindow(world().Place(cheese, {x, static_cast<float>(y) + kAbovePlatform, 0}));
  }
}

}  // namespace bv
