#include "platform/ui/UiEventSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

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
  std::vector<SceneObject*> roots;
  world().RootsInWindow(roots);
  for (SceneObject* o : roots)
    if (!o->outsideWindow()) Visit(*o, screenPoint, hit);
  return hit;
}

std::vector<SceneObject*> UiEventSystem::ReachableButtons() const {
  std::vector<SceneObject*> buttons;
  for (const auto& o : world().objects()) {
    const auto* button = o->GetComponent<UiButton>();
    const auto* rect = o->GetComponent<UiRect>();
    if (button && rect && button->interactable && ElementAt(rect->center()) == o.get()) buttons.push_back(o.get());
  }
  // Reading order: rows from the top, then left to right.
  std::stable_sort(buttons.begin(), buttons.end(), [](const SceneObject* a, const SceneObject* b) {
    const Vec2 pa = a->GetComponent<UiRect>()->center(), pb = b->GetComponent<UiRect>()->center();
    if (std::fabs(pa.y - pb.y) > 1) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return buttons;
}

SceneObject* UiEventSystem::focused() const {
  SceneObject* f = focused_.get();
  if (!f) return nullptr;
  const auto* rect = f->GetComponent<UiRect>();
  return rect && ElementAt(rect->center()) == f ? f : nullptr;
}

void UiEventSystem::HandleKeys() {
  const UiKeys& keys = world().keys();
  if (!keys.focusNext && !keys.focusPrevious && !keys.press && !keys.back && !keys.pause) return;
  const std::vector<SceneObject*> buttons = ReachableButtons();
  // The topmost reachable button with `flag` set (elements later in draw order lie on top).
  auto topmost = [&](bool UiButton::*flag) {
    SceneObject* found = nullptr;
    for (const auto& o : world().objects()) {
      const auto* b = o->GetComponent<UiButton>();
      if (b && b->*flag && std::find(buttons.begin(), buttons.end(), o.get()) != buttons.end()) found = o.get();
    }
    return found;
  };
  if (keys.back || keys.pause) {
    if (SceneObject* target = topmost(keys.back ? &UiButton::back : &UiButton::pause))
      target->GetComponent<UiButton>()->Click();
    return;
  }
  SceneObject* current = focused();
  if (keys.press && current) {
    current->GetComponent<UiButton>()->Click();
    return;
  }
  if (buttons.empty()) return;
  // With nothing focused, any of the keys shows the focus: on the screen's main action, else on
  // the first button (the last for Shift+Tab).
  auto at = std::find(buttons.begin(), buttons.end(), current);
  if (at == buttons.end()) {
    SceneObject* main = topmost(&UiButton::main);
    focused_ = main ? main : keys.focusPrevious ? buttons.back() : buttons.front();
  } else {
    const long n = static_cast<long>(buttons.size());
    const long i = (at - buttons.begin() + (keys.focusPrevious ? n - 1 : 1)) % n;
    focused_ = buttons[static_cast<size_t>(i)];
  }
}

void UiEventSystem::OnFrame() {
  HandleKeys();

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
