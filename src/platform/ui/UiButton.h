#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

#include <functional>
#include <string>

namespace bv {

// A button: a bound operation, called when a touch presses and releases over it. Needs a UiRect
// on the same object for its box. `binding` names the operation for docs and traces
// ("GameManager.ShowHideShop(true)").
class UiButton : public Component {
 public:
  UiButton() = default;
  UiButton(std::string binding, std::function<void()> onClick)
      : binding(std::move(binding)), onClick(std::move(onClick)) {}

  std::string binding;
  std::function<void()> onClick;
  bool interactable = true;
  // The way back from its screen (BACK, RESUME, the pause button): Escape presses it.
  bool back = false;
  // Its screen's main action (PLAY): the keyboard's focus starts there rather than at the top.
  bool main = false;
  // Pauses or resumes a run: a gamepad's Start (or the Pause key) presses it.
  bool pause = false;

  // The position relative to the parent element, in reference pixels.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);

  void Click();
};

}  // namespace bv
