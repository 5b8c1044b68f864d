/*
 * Swings the object by a sine of game time around the z angle recorded on the first frame.
 */
#include "presentation/CheeseJetShakingScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "presentation/ComfortSettings.h"

#include <cmath>

namespace bv {

void CheeseJetShakingScript::OnFirstFrame() { startingRotationZ_ = object().eulerAngles().z; }

void CheeseJetShakingScript::OnFrame() {
  if (ComfortSettings::ReducedMotion()) return;
  Vec3 angles = object().eulerAngles();
  // With the defaults the swing peaks at 20 degrees after about 1.57 seconds, where the sine
  // reaches 1.
  float swing = maxRotation * std::sin(static_cast<float>(world().time().time) * wiggleSpeed);
  object().SetEulerAngles({angles.x, angles.y, startingRotationZ_ + swing});
}

}  // namespace bv
