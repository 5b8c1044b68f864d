/*
 * Drives the item through its physics body, while the height check that removes it works even
 * without one.
 */
#include "level/FoodEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"

namespace bv {

void FoodEngine::OnFirstFrame() {
  rndFallingSpeed = 1;
  rb = object().GetComponent<Body2D>();
  rotationSpeed = Random::Range(minRotationSpeed, maxRotationSpeed);
}

void FoodEngine::OnPhysicsStep() {
  SceneObject& item = object();
  if (item.destroyPending()) return;
  if (Body2D* body = rb.get()) {
    // Scaled by mass, so the extra acceleration is rndFallingSpeed whether the mass is 1 or 5.
    body->AddForce({0, -body->mass() * rndFallingSpeed}, ForceMode::Force);
    body->MoveRotation(body->rotation() + rotationSpeed * world().time().deltaTime);
  }
  if (item.position().y < static_cast<float>(selfDestroyPositionY)) item.Destroy();
}

}  // namespace bv
