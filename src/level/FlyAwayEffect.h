#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vec.h"

namespace bv {

// The numbers that make one fly-away effect differ from another.
struct FlyAwaySettings {
  Vec2 targetPosition;    // the point flown toward
  float targetScale = 0;  // x scale at which growing ends
  float shrinkEndScale = 0;  // x scale at which shrinking ends and flying starts
  float scaleSpeed = 0;   // change of scale per second
  float moveSpeed = 0;    // units per second
  float removalHeight = 0;  // world y at or above which the flying item goes
};

// A pop-up that grows to targetScale, shrinks back and then flies toward a fixed point high on
// the screen, removing itself once it is high enough. One phase step per physics step, so it
// stands still while the game is paused. CoinTextMeshEngine and FlyingAngelEngine are its two
// settings.
class FlyAwayEffect : public Behaviour {
 public:
  bool isScaling = false;  // shrinking
  bool isMoving = false;   // flying
  float scaleSpeed;
  float moveSpeed;
  float targetScale;
  Vec2 targetPosition;   // set from the settings on the first frame
  Vec2 targetDirection;  // unit direction from the start to targetPosition, or zero

 protected:
  explicit FlyAwayEffect(const FlyAwaySettings& settings);
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  FlyAwaySettings settings_;
};

}  // namespace bv
