#include "player/SmartTouchInput.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/render/Animator.h"

#include <cmath>

namespace bv {
namespace {

// Screen pixels of finger offset to world units per second, with the fixed step.
constexpr float kWalkSpeed = 0.8f;
// Scale change per flip step, in fixed steps: the flip takes a number of frames, not a time.
constexpr float kFlipRate = 15;
// Below this x scale the flip jumps across zero instead of shrinking to nothing.
constexpr float kFlipJump = 0.3f;

}  // namespace

void SmartTouchInput::OnFirstFrame() { rb = object().GetComponent<Body2D>(); }

void SmartTouchInput::OnFrame() {
  // The engine still calls per-frame steps while the game is paused; the walker must not react.
  if (world().timeScale() == 0) return;

  const Pointer& pointer = world().pointer();
  const float fingerX = pointer.position.x;
  if (pointer.pressedThisFrame) makeShiftPos = fingerX;
  if (pointer.held) {
    offset = fingerX - makeShiftPos;
    isMoving = true;
    if (playerAnim) playerAnim->SetBool("isMoving", true);
    makeShiftPos += (fingerX - makeShiftPos) * Clamp01(world().time().deltaTime);
    // This character faces right at a negative x scale.
    if (fingerX > makeShiftPos)
      GraduallyScaleToTarget({-1, 1, 1});
    else if (fingerX < makeShiftPos)
      GraduallyScaleToTarget({1, 1, 1});
  } else {
    // One frame late: the frame of the release still shows the walk.
    if (playerAnim) playerAnim->SetBool("isMoving", isMoving);
    isMoving = false;
    object().SetLocalScale(object().localScale().x < 0 ? Vec3{-1, 1, 1} : Vec3{1, 1, 1});
  }
}

void SmartTouchInput::OnPhysicsStep() {
  Body2D* body = rb.get();
  if (!body) return;
  body->SetVelocity(isMoving ? Vec2{offset * world().time().fixedDeltaTime * kWalkSpeed, 0} : Vec2{0, 0});
}

void SmartTouchInput::GraduallyScaleToTarget(Vec3 targetScale) {
  const float step = world().time().fixedDeltaTime * kFlipRate;
  const Vec3 current = object().localScale();
  Vec3 next;
  if (std::fabs(current.x) < kFlipJump)
    next = {targetScale.x >= 0 ? kFlipJump : -kFlipJump, targetScale.y, targetScale.z};
  else
    next = Vec3::MoveTowards(current, targetScale, step);
  object().SetLocalScale(next);
}

}  // namespace bv
