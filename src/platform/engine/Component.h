#pragma once

#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;
class World;

// Anything attached to a scene object: a behaviour, a body, a collider, a label, a sound.
// Components that are not behaviours hear about their object's activation through the hooks
// below; behaviours get the full lifecycle documented in Behaviour.h.
class Component : public Watchable {
 public:
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  World& world() const;

 protected:
  // The object became active or inactive in the hierarchy (or the component was added to an
  // active object, with `active` true).
  virtual void OnActivation(bool /*active*/) {}
  // The object is being freed (end of frame or scene unload).
  virtual void OnFreed() {}
  // The object's root left (true) or entered (false) the world's stepped window (World.h).
  virtual void OnOutsideWindow(bool /*outside*/) {}

 private:
  friend class SceneObject;
  friend class World;
  // How a piece leaving or entering the window reaches each of its components: one virtual call
  // (a behaviour also rests or wakes here), so that finding the behaviours costs no type test.
  virtual void NoteOutsideWindow(bool outside) { OnOutsideWindow(outside); }

  SceneObject* object_ = nullptr;
};

}  // namespace bv
