#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace bv {

class PowerupManager;
class UiImage;
class UiRect;

// The HUD's bar for one power-up: it shows while the power-up runs, and its fill, anchored at
// the track's left end, empties with the power-up's time. Hidden by its pictures' alpha, not by
// switching objects, so a run's trace is the same with it as without. The manager counts each
// timer down from its full length and sets it back when the power-up ends, so the longest time
// seen is the full length.
class PowerupTimerBar : public Behaviour {
 public:
  PowerupTimerBar() : Behaviour(kFrame) {}

  int powerup = 0;  // the manager's index: CheeseJet 0, Shield 1, Wrench 2
  Ref<PowerupManager> manager;
  Ref<UiRect> track, fill;

  // The share of the running power-up's time still left, 0 to 1; 0 when it is off.
  float left() const { return left_; }

 protected:
  void OnFrame() override;

 private:
  float full_ = 0;
  float left_ = 0;
  std::vector<UiImage*> pictures_;
  bool gathered_ = false;
};

}  // namespace bv
