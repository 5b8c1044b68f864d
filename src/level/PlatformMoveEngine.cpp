#include "level/PlatformMoveEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "progress/PowerupManager.h"

namespace bv {
namespace {

constexpr float kGearDegreesPerUnit = 100;  // gear turn per unit of deck travel

}  // namespace

void PlatformMoveEngine::OnFirstFrame() {
  moveSpeed = Random::Range(0.5f, 2.f);
  movingRight = Random::Value() < 0.5f;
}

void PlatformMoveEngine::OnPhysicsStep() {
  if (PowerupManager::wrenchActive) return;
  SceneObject* deck = platform.get();
  if (!deck) return;

  const float dt = world().time().deltaTime;
  const Vec3 move = Vec3{movingRight ? 1.f : -1.f, 0, 0} * (moveSpeed * dt);
  deck->Translate(move, Space::Self);
  if (lines) lines->Translate(move, Space::Self);

  // Tested after the move, so the deck may pass a turning point by up to one step.
  const float x = deck->position().x;
  if (x >= maxX) {
    movingRight = false;
    TurnGears(false, dt);
  } else if (x <= minX) {
    movingRight = true;
    TurnGears(true, dt);
  } else {
    TurnGears(movingRight, dt);
  }
}

void PlatformMoveEngine::TurnGears(bool clockwise, float dt) {
  const float degrees = moveSpeed * kGearDegreesPerUnit * dt;
  // Clockwise: the left gear first, about +z; counterclockwise: the right gear first, about -z.
  SceneObject* first = (clockwise ? leftGear : rightGear).get();
  SceneObject* second = (clockwise ? rightGear : leftGear).get();
  const Vec3 turn{0, 0, clockwise ? degrees : -degrees};
  if (first) first->Rotate(turn, Space::Self);
  if (second) second->Rotate(turn, Space::Self);
}

}  // namespace bv
