#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bv {

// Decides whether the player may take screenshots or record the screen: capture is blocked from
// the start, and once the remote capture document gives a level threshold, allowed below that
// level and blocked from it on. The window's secure flag is changed on the UI thread, and only
// when the decision changes; the decision is applied again each time the app regains focus.
class PreventScreenCapture : public Behaviour {
 public:
  struct captureDisabler {
    std::string name;  // a label, never read
    std::int32_t Value = 0;
  };
  struct CDData {
    std::vector<captureDisabler> CaptureDisabler;
  };

  PreventScreenCapture();

  static PreventScreenCapture* Instance() { return instance.get(); }
  static Ref<PreventScreenCapture> instance;
  // The level threshold from the document, for the process; 0 or less switches the rule off.
  static std::int32_t unsecureValue;

  std::string unsecureEventUrl;  // the remote host followed by /Brimvale/BrimvaleUnsecureEvent.json
  bool flagSecureSet = true;     // true: the window flag is (to be) set, capture blocked
  bool debugSecureFlag = false;  // the threshold rule's last decision
  CDData cdData;

  // The threshold rule, with the level to judge.
  void MenuDisplayChangedCheckHoaxedEvent(int newValue);
  // Fetches the capture document and applies it; returns at once.
  void CaptureGet();

 protected:
  void OnCreate() override;
  void OnFocus(bool focused) override;

 private:
  void SetFlagSecure();
  void ClearFlagSecure();

  SaveData saveData;
};

}  // namespace bv
