#include "player/CameraFollow.h"

#include "platform/engine/SceneObject.h"

namespace bv {

void CameraFollow::OnFirstFrame() { maxYPos = object().position().y; }

void CameraFollow::OnAfterFrame() {
  const SceneObject* chef = player.get();
  if (!chef || !chef->activeSelf()) return;
  if (chef->position().y > maxYPos) maxYPos = chef->position().y;
  const Vec3 p = object().position();
  object().SetPosition({p.x, maxYPos, p.z});
}

}  // namespace bv
