#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vec.h"

namespace bv {

// Gives an interface element one canned animation: a pulse between two scales, a grow-in, or a
// sideways shake repeated every `animationDuration`. Runs on unscaled time, so it keeps going
// on a paused screen.
class SmartUIAnimation : public Behaviour {
 public:
  enum Options { ShrinkAndExpand = 0, AppearFromNothing = 1, Shake = 2 };

  SmartUIAnimation() : Behaviour(kFrame) {}

  Options selectedAnimation = ShrinkAndExpand;
  float shakeDistance = 10;     // world units per frame at the sine's peak
  float animationDuration = 1;  // seconds per pulse half, grow-in or shake
  float minimumScale = 0.5f;
  float maximumScale = 1;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void StartShake();

  bool shrinkAndExpand_ = false, appearFromNothing_ = false, shake_ = false;
  Vec2 originalPosition_;
  float timer_ = 0;  // unscaled seconds into the current cycle
  bool isScalingUp_ = true;
};

}  // namespace bv
