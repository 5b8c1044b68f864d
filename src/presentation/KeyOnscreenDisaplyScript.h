#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// The key symbol shown when a key pays for a power-up: each time its object is activated it
// grows on unscaled time and then switches its object off again.
class KeyOnscreenDisaplyScript : public Behaviour {
 public:
  KeyOnscreenDisaplyScript() : Behaviour(kFrame) {}

  float animationDuration = 1;  // seconds to grow
  float minimumScale = 0;
  float maximumScale = 0.5f;

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  float timer_ = 0;  // unscaled seconds since the pop-up began
  bool appearFromNothing_ = false;
};

}  // namespace bv
