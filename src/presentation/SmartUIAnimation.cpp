#include "presentation/SmartUIAnimation.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "presentation/ComfortSettings.h"

#include <cmath>

namespace bv {

void SmartUIAnimation::OnFirstFrame() {
  originalPosition_ = object().position().xy();
  shake_ = selectedAnimation == Shake;
  appearFromNothing_ = selectedAnimation == AppearFromNothing;
  shrinkAndExpand_ = selectedAnimation == ShrinkAndExpand;
}

void SmartUIAnimation::OnFrame() {
  const float dt = world().time().unscaledDeltaTime;
  if (shrinkAndExpand_) {
    timer_ += dt;
    float t = timer_ / animationDuration;
    float from = isScalingUp_ ? minimumScale : maximumScale;
    float to = isScalingUp_ ? maximumScale : minimumScale;
    float s = from + (to - from) * Clamp01(t);
    object().SetLocalScale({s, s, s});
    // Time past the end of a half is dropped, so every half takes a full duration.
    if (t >= 1) {
      timer_ = 0;
      isScalingUp_ = !isScalingUp_;
    }
  } else if (appearFromNothing_) {
    timer_ += dt;
    float s = minimumScale + (maximumScale - minimumScale) * Clamp01(timer_ / animationDuration);
    object().SetLocalScale({s, s, s});
  } else if (shake_ && !ComfortSettings::ReducedMotion()) {
    timer_ += dt;
    if (timer_ >= animationDuration) {
      timer_ = 0;
      StartShake();
    }
  }
}

void SmartUIAnimation::StartShake() {
  // Each frame's offset adds to where the last frame left the element; the end puts it back.
  StartRoutine([this, elapsed = 0.f]() mutable {
    if (elapsed < animationDuration) {
      Vec3 p = object().position();
      p.x += shakeDistance * std::sin(25 * elapsed);
      object().SetPosition(p);
      elapsed += world().time().unscaledDeltaTime;
      return true;
    }
    object().SetPosition({originalPosition_.x, originalPosition_.y, 0});
    return false;
  });
}

}  // namespace bv
