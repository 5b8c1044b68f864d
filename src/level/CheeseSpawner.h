#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "progress/PowerupManager.h"

namespace bv {

class SceneObject;

// Strews the collectable cheese over the whole height of the level, once, on its first frame:
// at even heights 4, 6 or 8 units apart, 0.3 above, never within 4 units of the level's top.
class CheeseSpawner : public Behaviour {
 public:
  // The level height comes from the power-up manager's first frame, so this one runs later.
  static constexpr int kExecutionOrder = 10;
  static_assert(kExecutionOrder > PowerupManager::kExecutionOrder);

  CheeseSpawner() : Behaviour(kNone, kExecutionOrder) {}

  Template cheese;
  float cheeseSpawnRange = 2.2f;  // half-width of the band, around x = 0
  int minimalCheeseSpawnY = 0;    // height of the piece placed last
  int levelHeight = 0;            // 0: take it from the power-up manager
  int spawnYDelay = 0;            // the gap drawn last
  Ref<SceneObject> gameManager;   // carries the PointSystem

  void SpawnCheese();

 protected:
  void OnFirstFrame() override { SpawnCheese(); }
};

}  // namespace bv
