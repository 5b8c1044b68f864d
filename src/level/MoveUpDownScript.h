#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vec.h"

namespace bv {

// Bobs its object between `moveDistance` below and above its start height on scaled time,
// starting at the bottom on the first frame; x is left alone and z held at 0.
class MoveUpDownScript : public Behaviour {
 public:
  MoveUpDownScript() : Behaviour(kFrame) {}

  float moveDistance = 1;  // half the height of the bob
  float moveSpeed = 1;     // units per second
  Vec2 startPosition;      // world x and y on the first frame
  float elapsedTime = 0;   // scaled seconds since the first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bv
