#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace bv {

class TextLabel;

// The player's comfort settings, kept in the preferences store rather than the save record:
// - steering sensitivity, a factor on the chef's sideways speed for the same finger (or key)
//   movement; 1 is the game's own feel;
// - reduced motion, which stills the rainbow title and the shaking icons and stops the cheese
//   rain; the window's drawer then leaves out its moving answers to the player (the rising "+1",
//   the dust, the chef's squash and knock).
// The values are read from the store once per process and written back at each change; a stored
// value that makes no sense is logged and the default used. The behaviour is the settings
// screens' face: its operations cycle the values and it keeps the buttons' captions current.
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
