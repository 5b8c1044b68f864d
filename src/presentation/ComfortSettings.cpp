#include "presentation/ComfortSettings.h"

#include "platform/engine/StaticReset.h"
#include "platform/ui/TextLabel.h"
#include "presentation/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bv {
namespace {

// Class-level: the settings hold for the whole process, across scene loads.
struct Values {
  float sensitivity = 1;
  bool reducedMotion = false;
};

Values& values() {
  static Values v;
  return v;
}
StaticReset resetValues([] { values() = Values{}; });

std::string SensitivityText(float f) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
  return text;
}

}  // namespace

ComfortSettings::ComfortSettings() {
  Operation("CycleSteeringSensitivity", [this] { CycleSteeringSensitivity(); });
  Operation("ToggleReducedMotion", [this] { ToggleReducedMotion(); });
}

float ComfortSettings::SteeringSensitivity() { return values().sensitivity; }

bool ComfortSettings::ReducedMotion() { return values().reducedMotion; }

void ComfortSettings::OnCreate() { ShowCaptions(); }

void ComfortSettings::CycleSteeringSensitivity() {
  const float now = SteeringSensitivity();
  const float* at = std::find(std::begin(kSensitivities), std::end(kSensitivities), now);
  const float next = (at == std::end(kSensitivities) || at + 1 == std::end(kSensitivities)) ? kSensitivities[0] : at[1];
  values().sensitivity = next;
  SoundManager::Play(&SoundManager::clickSound);
  ShowCaptions();
}

void ComfortSettings::ToggleReducedMotion() {
  values().reducedMotion = !ReducedMotion();
  SoundManager::Play(&SoundManager::clickSound);
  ShowCaptions();
}

void ComfortSettings::ShowCaptions() {
  for (const Ref<TextLabel>& label : steeringCaptions)
    if (TextLabel* l = label.get()) l->SetText("STEERING \u00d7" + SensitivityText(SteeringSensitivity()));
  for (const Ref<TextLabel>& label : motionCaptions)
    if (TextLabel* l = label.get()) l->SetText(ReducedMotion() ? "MOTION: REDUCED" : "MOTION: FULL");
}

}  // namespace bv
