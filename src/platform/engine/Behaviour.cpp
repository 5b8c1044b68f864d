/*
 * Passes changes of the enabled flag and of the object's activation on to the World, which also
 * holds the delayed calls and routines. Until created_ is set, enabling is only recorded and
 * activation only asks for creation.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace bv {

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && created_ && object().activeInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (created_ && object().activeInHierarchy()) world().NotifyEnabled(*this, enabled);
}

void Behaviour::OnActivation(bool active) {
  if (active && !created_) {
    world().RequestCreate(*this);
    return;
  }
  if (created_ && enabled_) world().NotifyEnabled(*this, active);
}

void Behaviour::OnFreed() {
  // A behaviour that was never created gets neither hook; OnDisable comes first, and only to match
  // an earlier OnEnable.
  if (created_) {
    if (enableCalled_) {
      enableCalled_ = false;
      OnDisable();
    }
    OnDestroyed();
  }
}

void Behaviour::NoteOutsideWindow(bool outside) {
  OnOutsideWindow(outside);
  world().Park(*this, outside);
}

void Behaviour::Invoke(const std::string& operation, float seconds) {
  World& w = world();
  w.delayed_.push_back({Ref<Behaviour>(this), operation, w.time_.time + seconds, w.delayedOrder_++});
}

void Behaviour::CancelInvoke(const std::string& operation) {
  // Cancels every pending call of that name. Entries lose their target but stay in the list, so
  // the others keep their places.
  for (auto& call : world().delayed_)
    if (call.target.get() == this && call.operation == operation) call.target = nullptr;
}

void Behaviour::StartRoutine(std::function<bool()> step) {
  World& w = world();
  // Runs at once; only a routine that wants more frames is kept.
  bool more = false;
  w.Guard(*this, "routine", [&] { more = step(); });
  if (more) w.routines_.push_back({Ref<Behaviour>(this), std::move(step), w.time_.frameCount});
}

const std::function<void()>* Behaviour::FindOperation(const std::string& name) const {
  auto it = operations_.find(name);
  return it == operations_.end() ? nullptr : &it->second;
}

}  // namespace bv
