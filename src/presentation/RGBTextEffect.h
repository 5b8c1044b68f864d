#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class TextLabel;

// Cycles the text label on its object through the rainbow, on game time, so the colours stop
// while the game is paused.
class RGBTextEffect : public Behaviour {
 public:
  RGBTextEffect() : Behaviour(kFrame) {}

  float colorChangeSpeed = 1;  // hue cycles per second
  Ref<TextLabel> textLabel;    // found on creation

  float hue() const { return hue_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  float hue_ = 0;  // 0 to 1
};

}  // namespace bv
