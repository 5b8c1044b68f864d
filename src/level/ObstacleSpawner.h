#pragma once

#include "level/ObstacleSpawnerBase.h"

namespace bv {

// The obstacle spawner of static platform templates (the behaviour is ObstacleSpawnerBase's).
class ObstacleSpawner final : public ObstacleSpawnerBase {};

}  // namespace bv
