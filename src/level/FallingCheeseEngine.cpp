#include "level/FallingCheeseEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace bv {

void FallingCheeseEngine::OnFirstFrame() {
  SceneObject& piece = object();
  speed = Random::Range(minSpeed, maxSpeed);
  originalPosition = piece.position();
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
  piece.Translate({0, -speed * world().time().unscaledDeltaTime, 0}, Space::Self);
  if (piece.position().y <= originalPosition.y + minYPosition) piece.Destroy();
}

}  // namespace bv
