#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vec.h"

namespace bv {

// Bobs its object between `moveDistance` below and above its start height on scaled time,
// starting at the bottom on the first frame; x is left alone and z held at 0. The height is a
// function of the time since the first frame, so outside the world's stepped window it rests,
// and the first frame back places it.
class MoveUpDownScript : public Behaviour {
 public:
  MoveUpDownScript() : Behaviour(kFrame | kRestsOutsideWindow) {}

  float moveDistance = 1;  // half the height of the bob
  float moveSpeed = 1;     // units per second
  Vec2 startPosition;      // world x and y on the first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  double startClock_ = 0;  // the world's frame clock at the first frame
};

}  // namespace bv
