#pragma once

#include "platform/consent/ConsentSdk.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The consent SDK of the desktop and of headless runs: a real consent flow against a local
// store. On a first start (no stored choice) it shows its dialog (Accept all / Reject all) and
// waits for the player; with a stored choice it answers at once. Its answer is a TCF v2.2 TC
// string with purposes 1 to 10 all consented (accept) or none (reject). Its own record of the
// choice lives in the preferences store under "SandboxCMP_TCString". Everything it is asked
// and tells is traced as {"consent": OP}.
class SandboxCmp : public ConsentSdk {
 public:
  // How a first start is answered: by the player in the dialog, or at once (headless runs).
  enum class Mode { Ask, Accept, Reject };
  // "ask", "accept" and "reject", as the command line and scripts name them.
  static const char* ModeName(Mode mode);
  static std::optional<Mode> ModeNamed(std::string_view name);

  static SandboxCmp& Shared();

  void SetLogLevel(LogLevel level) override;
  void Start(const std::string& publisherCode, bool idfaPrompt) override;
  std::string GetTCString() override;
  void ForceDisplayUI() override;
  void ShowCCPA() override;

  void SetMode(Mode mode) { mode_ = mode; }
  Mode mode() const { return mode_; }
  // The dialog is up and waiting for an answer.
  bool dialogShown() const { return dialogShown_; }
  // The player's answer in the dialog; false when no dialog is up.
  bool Answer(bool acceptAll);
  // Hears each answer given in the dialog as it is given, so a session recording can write it
  // down. One listener at a time; empty clears.
  void SetAnswerListener(std::function<void(bool acceptAll)> listener) { answerListener_ = std::move(listener); }
  // The SDK fails (a script's `consent error TEXT`): the error notification is delivered.
  void ReportError(const std::string& text);

  // Delivers the queued notifications; run once per frame by the frame pump.
  void Pump();
  // Back to a fresh process (tests).
  void Reset();

 private:
  SandboxCmp();
  void Decide(bool acceptAll);
  void Queue(std::function<void()> notify);

  Mode mode_ = Mode::Ask;
  bool started_ = false;
  bool dialogShown_ = false;
  std::string tcString_;
  NotificationQueue queue_;
  std::function<void(bool acceptAll)> answerListener_;
};

}  // namespace bv
