#include "platform/ui/UiEventSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

namespace bv {
namespace {

// Depth-first in draw order; `hit` ends as the last (topmost) element under the point. A screen
// with pointer input off takes its whole subtree out, so it neither reacts nor blocks.
void Visit(SceneObject& o, Vec2 point, SceneObject*& hit) {
  if (!o.activeSelf() || o.destroyPending()) return;
  if (const auto* screen = o.GetComponent<UiScreen>(); screen && !screen->pointerInput) return;
  if (const auto* rect = o.GetComponent<UiRect>()) {
    bool target = rect->blocksTouches || o.GetComponent<UiButton>() != nullptr;
    if (target && rect->Contains(point)) hit = &o;
  }
  for (SceneObject* child : o.children()) Visit(*child, point, hit);
}

}  // namespace

SceneObject* UiEventSystem::ElementAt(Vec2 screenPoint) const {
  SceneObject* hit = nullptr;
  // Course pieces outside the stepped window are out of view: no touch can land on them.
  for (const auto& o : world().objects())
    if (!o->parent() && !o->outsideWindow()) Visit(*o, screenPoint, hit);
  return hit;
}

void UiEventSystem::OnFrame() {
  const Pointer& pointer = world().pointer();
  const Screen& screen = world().screen();
  // UI boxes are in reference pixels; a window of another size stretches them to fit.
  Vec2 point = pointer.position;
  if (screen.width > 0 && screen.height > 0)
    point = {point.x * kUiReferenceSize.x / static_cast<float>(screen.width),
             point.y * kUiReferenceSize.y / static_cast<float>(screen.height)};

  auto press = [&] {
    SceneObject* element = ElementAt(point);
    pressed_ = element && element->GetComponent<UiButton>() ? element : nullptr;
  };
  auto release = [&] {
    SceneObject* element = pressed_.get();
    pressed_ = nullptr;
    if (!element || ElementAt(point) != element) return;
    if (auto* button = element->GetComponent<UiButton>()) button->Click();
  };

  // Both edges in one frame: a quick tap, or (finger down again) a release before a new press.
  if (pointer.pressedThisFrame && pointer.releasedThisFrame && pointer.held) {
    release();
    press();
  } else {
    if (pointer.pressedThisFrame) press();
    if (pointer.releasedThisFrame) release();
  }
}

}  // namespace bv
