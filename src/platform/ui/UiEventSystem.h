#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

namespace bv {

class SceneObject;

// Routes the primary pointer to UI buttons. A touch goes to the topmost element under it among
// active elements whose screens all have pointer input on; that element is a button or a panel
// that blocks touches. The button's operation runs when the touch is released over it again.
// Put one in each scene, created before the behaviours that read the pointer.
class UiEventSystem : public Behaviour {
 public:
  UiEventSystem() : Behaviour(kFrame, -1000) {}

  // The element a touch at `screenPoint` would reach, or null. Screen pixels of the reference
  // resolution.
  SceneObject* ElementAt(Vec2 screenPoint) const;

 protected:
  void OnFrame() override;

 private:
  Ref<SceneObject> pressed_;
};

}  // namespace bv
