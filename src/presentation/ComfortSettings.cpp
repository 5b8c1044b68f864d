/*
 * Keeps two preferences in one process-wide cache that is filled from the store at the first read.
 * The static getters read through Loaded, so they work without an instance of the behaviour. Each
 * operation reads the current value through its getter, changes the cache, writes the store, plays
 * the click and redraws the captions.
 */
#include "presentation/ComfortSettings.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/TextLabel.h"
#include "presentation/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace bv {
namespace {

constexpr const char* kSensitivityKey = "steeringSensitivity";
constexpr const char* kReducedMotionKey = "reducedMotion";

struct Values {
  bool loaded = false;
  float sensitivity = 1;
  bool reducedMotion = false;
};

Values& values() {
  static Values v;
  return v;
}
// Clearing `loaded` along with the values makes the next getter read the store again.
StaticReset resetValues([] { values() = Values{}; });

// %g drops trailing zeros, so 1.f gives "1" and 0.75f gives "0.75". The same text is stored,
// matched on load and shown in the captions; a format that changes it would leave values already
// stored unmatched.
std::string SensitivityText(float f) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
  return text;
}

const Values& Loaded() {
  Values& v = values();
  if (v.loaded) return v;
  // Set before the reads, so a missing or rejected value keeps its default and is not looked up or
  // logged again at the next call.
  v.loaded = true;
  if (std::optional<std::string> text = storage::Preferences::GetString(kSensitivityKey)) {
    // Matched against the texts the settings write rather than parsed: clang 14's libc++ has no
    // from_chars for floats, and only an offered value is taken anyway.
    const auto& offered = ComfortSettings::kSensitivities;
    const float* found = std::find_if(std::begin(offered), std::end(offered),
                                      [&](float f) { return SensitivityText(f) == *text; });
    if (found != std::end(offered))
      v.sensitivity = *found;
    else
      log::Error("the stored steering sensitivity \"" + *text + "\" is not one the settings offer; using 1");
  }
  if (std::optional<std::string> text = storage::Preferences::GetString(kReducedMotionKey)) {
    if (*text == "1" || *text == "0")
      v.reducedMotion = *text == "1";
    else
      log::Error("the stored reduced-motion setting \"" + *text + "\" is neither 1 nor 0; motion stays on");
  }
  return v;
}

void Store(const char* key, const std::string& value) {
  storage::Preferences::SetString(key, value);
  storage::Preferences::Save();  // logs its own failure; the setting still holds for this process
}

}  // namespace

ComfortSettings::ComfortSettings() {
  Operation("CycleSteeringSensitivity", [this] { CycleSteeringSensitivity(); });
  Operation("ToggleReducedMotion", [this] { ToggleReducedMotion(); });
}

float ComfortSettings::SteeringSensitivity() { return Loaded().sensitivity; }

bool ComfortSettings::ReducedMotion() { return Loaded().reducedMotion; }

void ComfortSettings::OnCreate() { ShowCaptions(); }

void ComfortSettings::CycleSteeringSensitivity() {
  const float now = SteeringSensitivity();
  // Exact float comparison works here because the cached value is either the default 1 or a copy
  // of a table entry.
  const float* at = std::find(std::begin(kSensitivities), std::end(kSensitivities), now);
  // From 1.5 the next is 2; from 2, `at + 1` is the end, so it wraps to 0.5.
  const float next = (at == std::end(kSensitivities) || at + 1 == std::end(kSensitivities)) ? kSensitivities[0] : at[1];
  values().sensitivity = next;
  Store(kSensitivityKey, SensitivityText(next));
  SoundManager::Play(&SoundManager::clickSound);
  ShowCaptions();
}

void ComfortSettings::ToggleReducedMotion() {
  // Read through the getter so that a stored 1 is loaded before it is flipped.
  values().reducedMotion = !ReducedMotion();
  Store(kReducedMotionKey, values().reducedMotion ? "1" : "0");
  SoundManager::Play(&SoundManager::clickSound);
  ShowCaptions();
}

void ComfortSettings::ShowCaptions() {
  // Both lists are rewritten whichever setting changed, and empty references are skipped.
  for (const Ref<TextLabel>& label : steeringCaptions)
    if (TextLabel* l = label.get()) l->SetText("STEERING \u00d7" + SensitivityText(SteeringSensitivity()));
  for (const Ref<TextLabel>& label : motionCaptions)
    if (TextLabel* l = label.get()) l->SetText(ReducedMotion() ? "MOTION: REDUCED" : "MOTION: FULL");
}

}  // namespace bv
