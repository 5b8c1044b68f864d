#pragma once

// Small scenes for the physics tests: a world that runs exactly one physics step per frame, and
// a behaviour that records the triggers its object entered.

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <functional>
#include <string>
#include <vector>

namespace bv::test {

class TriggerLog : public Behaviour {
 public:
  std::vector<std::string> entered;  // names of the other objects, in order

 protected:
  void OnTriggerEntered(SceneObject& other) override { entered.push_back(other.name()); }
};

// A world built by `recipe` and loaded.
inline void Load(World& world, std::function<void(World&)> recipe) {
  world.SetSceneRecipe(std::move(recipe));
  world.LoadSceneNow();
}

// Runs `steps` frames of one fixed physics step each.
inline void Step(World& world, int steps = 1) {
  for (int i = 0; i < steps; ++i) world.Frame(world.time().fixedDeltaTime);
}

inline int Entries(const SceneObject& o) { return static_cast<int>(o.GetComponent<TriggerLog>()->entered.size()); }

}  // namespace bv::test
