#include "level/MoveUpDownScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <cmath>

namespace bv {

void MoveUpDownScript::OnFirstFrame() { startPosition = object().position().xy(); }

void MoveUpDownScript::OnFrame() {
  // Ping-pong over the full travel L: up for L / moveSpeed seconds, down for as long.
  const float travel = 2 * moveDistance;
  float p = 0;
  if (travel > 0) {
    const float t = elapsedTime * moveSpeed;
    const float r = Clamp(t - std::floor(t / (2 * travel)) * 2 * travel, 0, 2 * travel);
    p = travel - std::fabs(r - travel);
  }
  object().SetPosition({object().position().x, startPosition.y + p - moveDistance, 0});
  elapsedTime += world().time().deltaTime;
}

}  // namespace bv
