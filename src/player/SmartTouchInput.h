#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

namespace bv {

class Animator;
class Body2D;
class SpriteRenderer;

// Finger steering for a character that only walks sideways: the finger's movement sets its
// horizontal speed (its vertical speed is held at 0, so it must not sit on the bouncing chef),
// the animator's "isMoving" follows the finger, and the character turns to face its way with a
// short flip of its scale.
class SmartTouchInput : public Behaviour {
 public:
  SmartTouchInput() : Behaviour(kFrame | kPhysicsStep) {}

  float offset = 0;        // finger x minus the lagging finger position, screen pixels
  float makeShiftPos = 0;  // the lagging finger position, screen pixels
  bool isMoving = false;   // the finger is down
  Ref<SpriteRenderer> spriteRenderer;
  Ref<Animator> playerAnim;  // has the boolean "isMoving"
  Ref<Body2D> rb;            // the character's own body, taken on the first frame

  // Moves the scale one frame's step towards `targetScale`, jumping the x scale across zero.
  void GraduallyScaleToTarget(Vec3 targetScale);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace bv
