#include "level/SmartObjectDestroyer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace bv {

void SmartObjectDestroyer::OnCreate() {
  // Only a warning: the object still goes at its first physics step.
  if (destroyTimer == 0) log::Info("Warning : Object Destroyer Timer is set to Zero");
}

void SmartObjectDestroyer::OnPhysicsStep() {
  destroyTimer -= world().time().deltaTime;
  if (destroyTimer <= 0) object().Destroy();
}

}  // namespace bv
