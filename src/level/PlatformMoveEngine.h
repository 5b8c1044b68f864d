#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;

// Slides a moving platform's deck (and `lines` with it) between minX and maxX and turns its two
// gears, every physics step, except while the Wrench holds every moving platform still. Outside
// the world's stepped window it rests; on coming back it is placed, facing the way, that the
// steps it would have moved meanwhile (the power-up manager counts them) would have left it.
class PlatformMoveEngine : public Behaviour {
 public:
  PlatformMoveEngine() : Behaviour(kPhysicsStep | kRestsOutsideWindow) {}

  Ref<SceneObject> platform;  // the deck
  Ref<SceneObject> leftGear;
  Ref<SceneObject> rightGear;
  Ref<SceneObject> lines;     // moves with the deck
  float moveSpeed = 0;        // units per second; drawn on the first frame
  float maxX = 1.3f;          // turning points, world x of the deck
  float minX = -1.3f;
  bool movingRight = false;   // drawn on the first frame

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnOutsideWindow(bool outside) override;

 private:
  void TurnGears(bool clockwise, float dt);
  // Moves deck, rail and gears to where `steps` per-step moves would have taken them.
  void CatchUp(long steps, float dt);

  long stepsAway_ = 0;  // steps the deck would have moved while outside the window
  long leftAt_ = 0;     // the Wrench-free step count when it left the window
};

}  // namespace bv
