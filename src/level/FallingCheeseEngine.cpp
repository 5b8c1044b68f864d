#include "level/FallingCheeseEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <cmath>

namespace bv {

void FallingCheeseEngine::OnFirstFrame() {
  SceneObject& piece = object();
  speed = Random::Range(minSpeed, maxSpeed);
  originalPosition = at_ = piece.position();
  const float s = Random::Range(minScale, maxScale);
  piece.SetLocalScale({s, s, 1});
  // A tilt of a × b degrees: b is -1, 0 or 1, so about one piece in three stays upright.
  const int a = Random::Range(-90, 90);
  const int b = Random::Range(-1, 2);
  piece.Rotate({0, 0, static_cast<float>(a * b)}, Space::Self);
}

void FallingCheeseEngine::OnFrame() {
  SceneObject& piece = object();
  if (piece.destroyPending()) return;
  // Down its own axis; a piece never turns once it falls, so a frame's fall is worked out again
  // only when the frame's length changes (a headless run's frames all have the same).
  const float step = -speed * world().time().unscaledDeltaTime;
  if (!(step == fallStep_)) {
    fall_ = piece.rotation().Rotate({0, step, 0});
    fallStep_ = step;
  }
  // A copy placed at the root and moved by nothing else, a piece is where it was last put.
  at_ = at_ + fall_;
  piece.SetPosition(at_);
  // A piece tilted a full 90 degrees never sinks, and one nearly so takes minutes: it also goes
  // once it has drifted as far sideways, long out of view by then, so the rain leaves none behind.
  if (at_.y <= originalPosition.y + minYPosition || std::fabs(at_.x - originalPosition.x) >= std::fabs(minYPosition))
    piece.Destroy();
}

}  // namespace bv
