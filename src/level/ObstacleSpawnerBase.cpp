/*
 * Scatters copies of randomly picked templates along x above the spawner by rejection sampling: an
 * offset is drawn, tested against the offsets already accepted, and drawn again on a clash.
 * Accepted offsets stay in obstaclePositions, so the test gets stricter with each obstacle, and a
 * second call would also keep clear of the first one's offsets.
 */
#include "level/ObstacleSpawnerBase.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

#include <cmath>
#include <string>

namespace bv {

bool ObstacleSpawnerBase::IsValidPosition(float position) const {
  // A gap of exactly kMinSpacing passes, and an empty list accepts whatever is drawn.
  for (float used : obstaclePositions)
    if (std::fabs(position - used) < kMinSpacing) return false;
  return true;
}

void ObstacleSpawnerBase::SpawnObstacles() {
  if (numberOfObstacles > 0 && obstacles.empty()) {
    log::Error("obstacle spawner on \"" + object().name() + "\" has no obstacle templates; assign its obstacles");
    return;
  }
  for (int placed = 0; placed < numberOfObstacles; ++placed) {
    float p = 0;
    bool found = false;
    for (int draw = 0; draw < kMaxDrawsPerObstacle && !found; ++draw) {
      p = Random::Range(-spawnRadius, spawnRadius);
      found = IsValidPosition(p);
    }
    if (!found) {
      // The radius leaves no room: place the ones that fit rather than draw forever.
      log::Error("obstacle spawner on \"" + object().name() + "\" found no room for obstacle " +
                 std::to_string(placed + 1) + " of " + std::to_string(numberOfObstacles) + " and placed " +
                 std::to_string(placed) + "; make spawnRadius larger than 0.7 x (numberOfObstacles - 1)");
      return;
    }
    // Recorded before the template is looked at, so an empty template still uses up its offset.
    obstaclePositions.push_back(p);

    const Template& chosen = obstacles[Random::Range(0, static_cast<int>(obstacles.size()))];
    if (!chosen) continue;
    const Vec3 at = object().position();
    SceneObject& copy = world().Place(chosen, {at.x + p, at.y + kAboveSpawner, 0});
    copy.SetParent(&object());
  }
}

}  // namespace bv
