#include "presentation/KeyOnscreenDisaplyScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace bv {

void KeyOnscreenDisaplyScript::OnEnable() { appearFromNothing_ = true; }

void KeyOnscreenDisaplyScript::OnFrame() {
  if (appearFromNothing_) {
    timer_ += world().time().unscaledDeltaTime;
    float s = minimumScale + (maximumScale - minimumScale) * Clamp01(timer_ / animationDuration);
    object().SetLocalScale({s, s, s});
  }
  // The symbol is done at half size, the scene's size for it. This is a fixed 0.5, not
  // maximumScale: a symbol made to grow larger stays up (unless a frame lands exactly on 0.5).
  if (object().localScale() == Vec3{0.5f, 0.5f, 0.5f}) {
    appearFromNothing_ = false;
    timer_ = 0;
    object().SetActive(false);
  }
}

}  // namespace bv
