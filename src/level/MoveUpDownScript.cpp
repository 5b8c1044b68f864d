#include "level/MoveUpDownScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <cmath>

namespace bv {

void MoveUpDownScript::OnFirstFrame() {
  startPosition = object().position().xy();
  startClock_ = world().frameClock();
}

void MoveUpDownScript::OnFrame() {
  // Ping-pong over the full travel L: up for L / moveSpeed seconds, down for as long. Without a
  // travel there is no ping-pong (its period would be zero), so the object holds its start height.
  // The time is that of the frames before this one, so the first frame shows the bottom.
  const float travel = 2 * moveDistance;
  float y = startPosition.y;
  if (travel > 0) {
    const float t = static_cast<float>(world().frameClock() - startClock_) * moveSpeed;
    const float r = Clamp(t - std::floor(t / (2 * travel)) * 2 * travel, 0, 2 * travel);
    const float p = travel - std::fabs(r - travel);
    y = startPosition.y + p - moveDistance;
  }
  object().SetPosition({object().position().x, y, 0});
}

}  // namespace bv
