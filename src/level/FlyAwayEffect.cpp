/*
 * Picks one of three phases in each physics step from two flags, growing while both are false, and
 * flies along a heading worked out once on the first frame.
 */
#include "level/FlyAwayEffect.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace bv {
namespace {

constexpr float kAtTarget = 0.00001f;  // closer than this, there is no direction to fly

}  // namespace

FlyAwayEffect::FlyAwayEffect(const FlyAwaySettings& settings)
    : Behaviour(kPhysicsStep),
      scaleSpeed(settings.scaleSpeed),
      moveSpeed(settings.moveSpeed),
      targetScale(settings.targetScale),
      targetPosition(settings.targetPosition),
      settings_(settings) {}

void FlyAwayEffect::OnFirstFrame() {
  targetPosition = settings_.targetPosition;
  const Vec2 v = targetPosition - object().position().xy();
  const float length = v.Length();
  targetDirection = length > kAtTarget ? v / length : Vec2{};
}

void FlyAwayEffect::OnPhysicsStep() {
  SceneObject& item = object();
  if (item.destroyPending()) return;
  const float dt = world().time().deltaTime;
  Vec3 scale = item.localScale();

  // Has to be tested first: isScaling is false again by now, so the item would otherwise start
  // growing anew.
  if (isMoving) {
    item.Translate(Vec3{targetDirection * (moveSpeed * dt)}, Space::Self);
    // The heading is never corrected, so this height, not arrival, ends the flight: 4.4 is reached
    // before a target at 4.5.
    if (item.position().y >= settings_.removalHeight) item.Destroy();
  } else if (isScaling) {
    scale.x -= scaleSpeed * dt;
    scale.y -= scaleSpeed * dt;
    item.SetLocalScale(scale);
    if (scale.x <= settings_.shrinkEndScale) {
      isScaling = false;
      isMoving = true;
    }
  } else {
    scale.x += scaleSpeed * dt;
    scale.y += scaleSpeed * dt;
    item.SetLocalScale(scale);
    if (scale.x >= targetScale) isScaling = true;
  }
}

}  // namespace bv
