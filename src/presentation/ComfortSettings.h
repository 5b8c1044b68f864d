#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace bv {

class TextLabel;

// The player's comfort settings, which are not part of the save record:
// - steering sensitivity, a factor on the chef's sideways speed for the same finger (or key)
//   movement; 1 is the game's own feel;
// - reduced motion, which stills the rainbow title and the shaking icons and stops the cheese
//   rain.
// They hold for the process; they belong in the preferences store, which the game does not have
// yet. The behaviour is the settings screens' face: its operations cycle the values and it keeps
// the buttons' captions current.
class ComfortSettings : public Behaviour {
 public:
  static constexpr float kSensitivities[] = {0.5f, 0.75f, 1.f, 1.25f, 1.5f, 2.f};

  ComfortSettings();

  static float SteeringSensitivity();
  static bool ReducedMotion();

  std::vector<Ref<TextLabel>> steeringCaptions, motionCaptions;

  // The next sensitivity of kSensitivities, after the largest the smallest.
  void CycleSteeringSensitivity();
  void ToggleReducedMotion();

 protected:
  void OnCreate() override;

 private:
  void ShowCaptions();
};

}  // namespace bv
