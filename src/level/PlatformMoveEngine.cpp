#include "level/PlatformMoveEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "progress/PowerupManager.h"

#include <cmath>
#include <utility>

namespace bv {
namespace {

constexpr float kGearDegreesPerUnit = 100;  // gear turn per unit of deck travel

}  // namespace

void PlatformMoveEngine::OnFirstFrame() {
  moveSpeed = Random::Range(0.5f, 2.f);
  movingRight = Random::Value() < 0.5f;
}

void PlatformMoveEngine::OnOutsideWindow(bool outside) {
  if (outside)
    leftAt_ = PowerupManager::wrenchFreeSteps;
  else
    stepsAway_ += PowerupManager::wrenchFreeSteps - leftAt_;
}

void PlatformMoveEngine::OnPhysicsStep() {
  SceneObject* deck = platform.get();
  if (!deck) return;
  const float dt = world().time().deltaTime;
  // Back in the window, also while the Wrench holds it.
  if (stepsAway_ > 0) CatchUp(std::exchange(stepsAway_, 0), dt);
  if (PowerupManager::wrenchActive) return;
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

void PlatformMoveEngine::CatchUp(long steps, float dt) {
  SceneObject* deck = platform.get();
  // Per-step motion puts the deck at x0 + k * step for whole k, reversing once it reaches the
  // first such point at or past a turning point: a to-and-fro between kMin and kMax.
  const double step = moveSpeed * dt;
  const double x0 = deck->position().x;
  const long kMax = static_cast<long>(std::ceil((maxX - x0) / step));
  const long kMin = static_cast<long>(std::floor((minX - x0) / step));
  long k = 0;
  int dir = movingRight ? 1 : -1;
  long turn = 0;  // gear turn in steps, + clockwise, each step as the deck faces after it
  auto oneStep = [&] {
    k += dir;
    if (k >= kMax)
      dir = -1;
    else if (k <= kMin)
      dir = 1;
    turn += dir;
    --steps;
  };
  const long span = kMax - kMin;
  auto onTrack = [&] { return kMin <= k && k <= kMax && (k != kMax || dir < 0) && (k != kMin || dir > 0); };
  // A deck that started past a turning point (or turning points too close) walks step by step.
  while (steps > 0 && (span < 1 || !onTrack())) oneStep();
  if (steps > 0) {
    // On the track the motion is periodic: phase 0..span-1 rising from kMin, span..2 span-1
    // falling from kMax. The gear turns +1 per step landing in the first half, -1 in the second.
    const long period = 2 * span;
    auto turnUpTo = [&](long m) {  // sum of the turns over phases 0..m-1
      const long r = m % period;
      return r <= span ? r : period - r;
    };
    const long phase = dir > 0 ? k - kMin : span + (kMax - k);
    turn += turnUpTo(phase + steps + 1) - turnUpTo(phase + 1);
    const long landed = (phase + steps) % period;
    k = landed < span ? kMin + landed : kMax - (landed - span);
    dir = landed < span ? 1 : -1;
  }
  movingRight = dir > 0;
  const Vec3 move{static_cast<float>(k * step), 0, 0};
  deck->Translate(move, Space::Self);
  if (lines) lines->Translate(move, Space::Self);
  const float degrees =
      static_cast<float>(std::fmod(static_cast<double>(turn) * moveSpeed * kGearDegreesPerUnit * dt, 360.0));
  for (SceneObject* gear : {leftGear.get(), rightGear.get()})
    if (gear) gear->Rotate({0, 0, degrees}, Space::Self);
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
