#pragma once

#include "platform/engine/Notification.h"

#include <string>

namespace bv {

// What the consent SDK tells about itself when it loads or shows its screen.
struct CmpPingResult {
  bool cmpLoaded = false;
  bool gdprApplies = true;
  std::string displayStatus;  // "visible", "hidden" or "disabled"
};

// The consent answer in the IAB Transparency and Consent Framework's terms.
struct TcData {
  std::string tcString;
};

// A consent-management SDK following the IAB Transparency and Consent Framework version 2.
// Notifications are delivered on the main thread, from a queue drained once per frame
// (FramePump); handlers are added and removed on the notifications below.
class ConsentSdk {
 public:
  enum class LogLevel { Debug, Info, Warning, Error };

  virtual ~ConsentSdk() = default;

  virtual void SetLogLevel(LogLevel level) = 0;
  // Starts the flow. Whether the consent screen shows is the SDK's decision.
  virtual void Start(const std::string& publisherCode, bool idfaPrompt) = 0;
  // The current TC string; empty while there is none.
  virtual std::string GetTCString() = 0;
  // Shows the consent screen again.
  virtual void ForceDisplayUI() = 0;
  // Shows the CCPA screen (uses the publisher code given at start).
  virtual void ShowCCPA() = 0;

  Notification<CmpPingResult> OnCMPDidLoad;
  Notification<std::string> OnCMPDidError;
  Notification<CmpPingResult> OnCMPDidShow;
  Notification<std::string> OnCMPDidReceiveAdditionalConsent;
  Notification<std::string> OnCMPDidReceiveCCPAConsent;
  Notification<TcData> OnCMPDidReceiveIABVendorConsent;
  Notification<std::string> OnCMPDidReceiveNonIABVendorConsent;

  // The SDK in use: the sandbox CMP unless the app installs another.
  static ConsentSdk& Current();
  static void Install(ConsentSdk* sdk);  // null: back to the sandbox
};

}  // namespace bv
