#pragma once

#include "level/ObstacleSpawnerBase.h"

namespace bv {

// The obstacle spawner of moving platform templates; it sits on the deck, so the obstacles it
// places move with it (the behaviour is ObstacleSpawnerBase's).
class MoveObstacleSpawner final : public ObstacleSpawnerBase {};

}  // namespace bv
