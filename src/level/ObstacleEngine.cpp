/*
 * Turns a knock into a per-frame routine that keeps its own state and returns true until the
 * obstacle has fallen far enough or is gone.
 */
#include "level/ObstacleEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <memory>

namespace bv {

void ObstacleEngine::KnockedByShield() { StartRoutine(FallAndSpin()); }

std::function<bool()> ObstacleEngine::FallAndSpin() {
  struct Run {
    bool started = false;
    float spinSpeed = 0, fallSpeed = 0, direction = 1;
    float startY = 0;  // the fall that removes the obstacle is measured from here
  };
  // Held by shared pointer because a std::function may be copied, and every copy must go on with
  // the same run.
  auto run = std::make_shared<Run>();
  Ref<ObstacleEngine> self(this);
  return [self, run]() -> bool {
    ObstacleEngine* engine = self.get();
    if (!engine) return false;
    SceneObject& obstacle = engine->object();
    if (!run->started) {
      run->started = true;
      run->spinSpeed = Random::Range(engine->minSpinSpeed, engine->maxSpinSpeed);
      run->fallSpeed = Random::Range(engine->minFallSpeed, engine->maxFallSpeed);
      run->direction = Random::Value() < 0.5f ? -1.f : 1.f;
      run->startY = obstacle.position().y;
    }
    const float dt = engine->world().time().deltaTime;
    obstacle.Rotate({0, 0, run->spinSpeed * run->direction * dt}, Space::Self);
    obstacle.Translate({0, -run->fallSpeed * dt, 0}, Space::World);
    // Measured on the real height, so overlapping knocks end sooner; one knock at 5 units per
    // second passes a threshold of 5 after just over a second.
    if (run->startY - obstacle.position().y > engine->destroyThreshold) {
      obstacle.Destroy();
      return false;
    }
    return true;
  };
}

}  // namespace bv
