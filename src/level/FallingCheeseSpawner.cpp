#include "level/FallingCheeseSpawner.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "presentation/ComfortSettings.h"

namespace bv {
namespace {

constexpr float kMinInterval = 0.02f, kMaxInterval = 0.1f;
constexpr float kHalfWidth = 2.5f;

}  // namespace

void FallingCheeseSpawner::OnFirstFrame() { spawnTimer = Random::Range(kMinInterval, kMaxInterval); }

void FallingCheeseSpawner::OnFrame() {
  if (ComfortSettings::ReducedMotion()) return;  // no rain for a player who asked for less motion
  spawnTimer -= world().time().unscaledDeltaTime;
  if (spawnTimer >= 0) return;
  // One piece however long the frame was: the timer starts afresh rather than catching up.
  spawnTimer = Random::Range(kMinInterval, kMaxInterval);
  const float x = Random::Range(-kHalfWidth, kHalfWidth);
  if (fallingCheese) world().Place(fallingCheese, {x, object().position().y, 0});
}

}  // namespace bv
