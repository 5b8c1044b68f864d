#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

#include <vector>

namespace bv {

// What ObstacleSpawner and MoveObstacleSpawner share, number for number: on the first frame,
// `numberOfObstacles` obstacles go 0.65 above the spawner, at x offsets within `spawnRadius` that
// are at least 0.7 apart, as children of the spawner's object so that they move with it.
class ObstacleSpawnerBase : public Behaviour {
 public:
  static constexpr float kMinSpacing = 0.7f;
  static constexpr float kAboveSpawner = 0.65f;
  // Draws of one offset before the spawner gives up on the rest (its radius leaves no room).
  static constexpr int kMaxDrawsPerObstacle = 1000;

  std::vector<Template> obstacles;
  int numberOfObstacles = 0;
  float spawnRadius = 0;
  std::vector<float> obstaclePositions;  // x offsets already used

  void SpawnObstacles();
  // True unless `position` is closer than 0.7 to an offset already used.
  bool IsValidPosition(float position) const;

 protected:
  ObstacleSpawnerBase() = default;
  void OnFirstFrame() override { SpawnObstacles(); }
};

}  // namespace bv
