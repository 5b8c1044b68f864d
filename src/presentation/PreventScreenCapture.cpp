/*
 * Blocks capture on creation, then fetches a JSON document whose first entry supplies the level
 * threshold and judges the saved level against it. Later calls with a level judge again by the
 * same static threshold. `flagSecureSet` carries the last outcome from the rule to the focus
 * handler.
 */
#include "presentation/PreventScreenCapture.h"

#include "persist/RemoteDocument.h"
#include "persist/SaveSystem.h"
#include "platform/engine/StaticReset.h"
#include "platform/json/JsonRecord.h"
#include "platform/window/Activity.h"

namespace bv {

Ref<PreventScreenCapture> PreventScreenCapture::instance;
std::int32_t PreventScreenCapture::unsecureValue = 0;

static StaticReset resetStatics([] {
  PreventScreenCapture::instance = nullptr;
  PreventScreenCapture::unsecureValue = 0;
});

void ReadFields(const nlohmann::json& o, PreventScreenCapture::captureDisabler& r) {
  json::Field(o, "name", r.name);
  json::Field(o, "Value", r.Value);
}

void ReadFields(const nlohmann::json& o, PreventScreenCapture::CDData& r) {
  json::Field(o, "CaptureDisabler", r.CaptureDisabler);
}

PreventScreenCapture::PreventScreenCapture() : unsecureEventUrl(RemoteHost() + "/Brimvale/BrimvaleUnsecureEvent.json") {}

void PreventScreenCapture::OnCreate() {
  instance = this;
  // `flagSecureSet` starts out true, so this call brings the window in line with it before any
  // answer arrives.
  SetFlagSecure();
  CaptureGet();
}

void PreventScreenCapture::OnFocus(bool focused) {
  if (!focused) return;
  if (flagSecureSet)
    SetFlagSecure();
  else
    ClearFlagSecure();
}

void PreventScreenCapture::SetFlagSecure() {
  Activity& activity = Activity::Current();
  activity.RunOnUiThread([&activity] { activity.GetWindow().AddFlags(Window::FLAG_SECURE); });
}

void PreventScreenCapture::ClearFlagSecure() {
  Activity& activity = Activity::Current();
  activity.RunOnUiThread([&activity] { activity.GetWindow().ClearFlags(Window::FLAG_SECURE); });
}

void PreventScreenCapture::MenuDisplayChangedCheckHoaxedEvent(int newValue) {
  // Until a document has been applied the threshold is 0, so the window stays blocked as OnCreate
  // left it.
  if (unsecureValue <= 0) return;
  // With a threshold of 5, level 4 clears the flag and level 5 sets it.
  if (newValue < unsecureValue) {
    if (flagSecureSet) {
      ClearFlagSecure();
      flagSecureSet = false;
    }
    debugSecureFlag = false;
  } else {
    if (!flagSecureSet) {
      SetFlagSecure();
      flagSecureSet = true;
    }
    debugSecureFlag = true;
  }
}

void PreventScreenCapture::CaptureGet() {
  FetchRemoteDocument(*this, unsecureEventUrl, [this](bool ok, const std::string& body, const std::string& error) {
    ApplyRemoteResponse(*this, ok, body, error, [this](const std::string& text) {
      CDData parsed = json::Read<CDData>(text);
      // Thrown before anything is assigned, so an empty list leaves the earlier document and
      // threshold in force, and front() below has an entry to read.
      if (parsed.CaptureDisabler.empty()) throw json::ReadError("\"CaptureDisabler\" has no entry");
      cdData = std::move(parsed);
      unsecureValue = cdData.CaptureDisabler.front().Value;
      saveData = SaveSystem::Load();
      MenuDisplayChangedCheckHoaxedEvent(saveData.currentLevel);
    });
  });
}

}  // namespace bv
