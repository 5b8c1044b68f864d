#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <map>
#include <string>

namespace bv {

class SceneObject;

// The base of every piece of game logic. The engine calls the hooks below; a behaviour overrides
// the ones it needs and names them in its constructor's `Hooks` mask so that the engine calls the
// per-frame, after-frame and physics-step hooks only on behaviours that have them.
//
// Lifecycle, once and for all (see docs/architecture.md for the frame order):
// - OnCreate: once, the first time the object is active in the hierarchy. Scene recipes and
//   templates are built first and created afterwards, so fields set by the recipe are in place.
//   Every creation step of a scene load runs before any first-frame step.
// - OnEnable / OnDisable: each time the behaviour becomes active-and-enabled or stops being so.
//   OnEnable follows OnCreate on first activation.
// - OnFirstFrame: once, before the behaviour's first per-frame step, at the start of a frame.
//   Pending first-frame steps run in ascending executionOrder (ties in creation order).
// - OnFrame: every frame while active and enabled. OnAfterFrame: after every frame's routines.
// - OnPhysicsStep: every fixed physics step (0 or more per frame; none while time scale is 0).
// - OnTriggerEntered: once per start of an overlap of this object's collider with another's,
//   after the physics step; the trigger's object hears of it before the object that entered it.
// - OnFocus: the app gained (true) or lost (false) focus.
// - OnDestroyed: the object is being freed (end of frame or scene unload). Don't touch others.
// No hook may let an exception escape: the engine catches and logs it, but the step is lost.
class Behaviour : public Component {
 public:
  enum Hook : unsigned {
    kNone = 0,
    kFrame = 1u << 0,
    kAfterFrame = 1u << 1,
    kPhysicsStep = 1u << 2,
    // Does nothing while its object is outside the world's stepped window: the engine leaves it
    // out of the per-frame, after-frame and physics-step calls there (it keeps its first frame).
    kRestsOutsideWindow = 1u << 3,
  };

  explicit Behaviour(unsigned hooks = kNone, int executionOrder = 0)
      : hooks_(hooks), executionOrder_(executionOrder) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  unsigned hooks() const { return hooks_; }
  int executionOrder() const { return executionOrder_; }

  // Calls the named operation after `seconds` of scaled game time (between frames, once due).
  // Dropped if this behaviour is freed first.
  void Invoke(const std::string& operation, float seconds);
  void CancelInvoke(const std::string& operation);

  // Starts a timed routine: `step` runs at once, then once per frame (after the delayed calls)
  // until it returns false. It ends with this behaviour.
  void StartRoutine(std::function<bool()> step);

 protected:
  // Named operations can be called by delayed calls and bound to buttons by name.
  void Operation(const std::string& name, std::function<void()> fn) { operations_[name] = std::move(fn); }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerEntered(SceneObject& /*other*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnDestroyed() {}

 public:
  // Looks up a named operation; null when there is none.
  const std::function<void()>* FindOperation(const std::string& name) const;

 private:
  friend class World;
  friend class SceneObject;

  void OnActivation(bool active) override;
  void OnFreed() override;
  void NoteOutsideWindow(bool outside) final;

  unsigned hooks_;
  int executionOrder_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool parked_ = false;        // resting outside the window: out of the call lists
  unsigned long callOrder_ = 0;  // its place in the call lists: creation order
  std::map<std::string, std::function<void()>> operations_;
};

}  // namespace bv
