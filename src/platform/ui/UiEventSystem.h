#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

#include <vector>

namespace bv {

class SceneObject;

// Routes the primary pointer to UI buttons. A touch goes to the topmost element under it among
// active elements whose screens all have pointer input on; that element is a button or a panel
// that blocks touches. The button's operation runs when the touch is released over it again.
// The keyboard (World::keys) reaches the same buttons: the focus moves among the buttons a touch
// could reach now (top to bottom, left to right), starting at the screen's main action when one
// is marked; a press clicks the focused one, and back and pause click the topmost reachable
// button marked `back` or `pause`. Put one in each scene, created before the behaviours that
// read the pointer.
class UiEventSystem : public Behaviour {
 public:
  UiEventSystem() : Behaviour(kFrame, -1000) {}

  // The element a touch at `screenPoint` would reach, or null. Screen pixels of the reference
  // resolution.
  SceneObject* ElementAt(Vec2 screenPoint) const;
  // The buttons a touch at their centre would press now, in focus order.
  std::vector<SceneObject*> ReachableButtons() const;
  // The focused button, or null when none is focused or it cannot be reached now.
  SceneObject* focused() const;

 protected:
  void OnFrame() override;

 private:
  void HandleKeys();

  Ref<SceneObject> pressed_;
  Ref<SceneObject> focused_;
};

}  // namespace bv
