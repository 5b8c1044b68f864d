#pragma once

#include <string>

namespace bv {

class SceneObject;

// Listens to what happens in a World: the headless trace and tests use it. Every hook is
// optional; none may change the world.
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  // A named object's own active flag changed.
  virtual void OnActiveChanged(const SceneObject& /*object*/, bool /*active*/) {}
  virtual void OnTimeScaleChanged(float /*scale*/) {}
  // A template copy was placed (after it was created).
  virtual void OnPlaced(const SceneObject& /*copy*/) {}
  virtual void OnSceneLoaded() {}
  // A sound source on `object` started playing (muted or not).
  virtual void OnSoundPlayed(const SceneObject& /*object*/, bool /*muted*/) {}
  // A text label on `object` got a new text.
  virtual void OnLabelText(const SceneObject& /*object*/, const std::string& /*text*/) {}
  // A frame begins: its clocks and pointer are set, nothing of it has run yet.
  virtual void OnFrameBegin() {}
  // The app gained or lost focus (before the behaviours hear of it).
  virtual void OnFocusChanged(bool /*focused*/) {}
};

}  // namespace bv
