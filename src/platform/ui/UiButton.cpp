#include "platform/ui/UiButton.h"

#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

#include <exception>

namespace bv {

Vec2 UiButton::anchoredPosition() const { return object().localPosition().xy(); }

void UiButton::SetAnchoredPosition(Vec2 position) {
  Vec3 local = object().localPosition();
  object().SetLocalPosition({position, local.z});
}

void UiButton::Click() {
  if (!interactable || !onClick) return;
  // A failing operation must not take the event system's frame down with it.
  try {
    onClick();
  } catch (const std::exception& e) {
    log::Error("the button \"" + object().name() + "\" (" + binding + ") failed: " + e.what());
  } catch (...) {
    log::Error("the button \"" + object().name() + "\" (" + binding + ") failed: unknown exception");
  }
}

}  // namespace bv
