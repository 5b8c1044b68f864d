/*
 * Turns requests into changes of the sandbox's own state plus queued notifications, so handlers
 * run from the frame pump and not inside the call that caused them. Start reuses a stored string,
 * answers by mode or raises the dialog. Every choice, stored, preset or given through Answer, ends
 * in Decide, which builds and saves the TC string and then queues its two notifications.
 */
#include "platform/consent/SandboxCmp.h"

#include "platform/config/Settings.h"
#include "platform/consent/TcString.h"
#include "platform/engine/FramePump.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/Preferences.h"

#include <chrono>

namespace bv {
namespace {

constexpr const char* kOwnKey = "SandboxCMP_TCString";
constexpr int kVendorListVersion = 100;

ConsentSdk*& installed() {
  static ConsentSdk* sdk = nullptr;
  return sdk;
}

void Trace(const char* op) { trace::Emit({{"consent", op}}); }

// The consent's time, rounded down to the day as CMPs commonly do, so it says when, not exactly when.
std::int64_t TodayDeciseconds() {
  using namespace std::chrono;
  auto days = floor<std::chrono::days>(system_clock::now());
  // Ten deciseconds to the second: one whole day past the epoch gives 86400 * 10 = 864000.
  return duration_cast<seconds>(days.time_since_epoch()).count() * 10;
}

StaticReset resetStatics([] { SandboxCmp::Shared().Reset(); });

}  // namespace

ConsentSdk& ConsentSdk::Current() {
  ConsentSdk* sdk = installed();
  return sdk ? *sdk : SandboxCmp::Shared();
}

// Keeps the pointer without taking ownership, so an installed SDK must stay alive until another
// call replaces it.
void ConsentSdk::Install(ConsentSdk* sdk) { installed() = sdk; }

SandboxCmp& SandboxCmp::Shared() {
  static SandboxCmp* cmp = new SandboxCmp();  // lives for the process, like a phone SDK
  return *cmp;
}

SandboxCmp::SandboxCmp() {
  FramePump::Add([this](double) { Pump(); });
}

// Drops undelivered notifications too, but leaves the choice in the preferences, the handlers and
// the pump registration, which only the constructor makes.
void SandboxCmp::Reset() {
  mode_ = Mode::Ask;
  started_ = false;
  dialogShown_ = false;
  tcString_.clear();
  queue_.Clear();
  answerListener_ = {};
}

const char* SandboxCmp::ModeName(Mode mode) {
  switch (mode) {
    case Mode::Ask: return "ask";
    case Mode::Accept: return "accept";
    case Mode::Reject: return "reject";
  }
  return "";
}

// Searches through ModeName, so the two directions cannot disagree. The match is exact: "Ask"
// gives nullopt.
std::optional<SandboxCmp::Mode> SandboxCmp::ModeNamed(std::string_view name) {
  for (Mode mode : {Mode::Ask, Mode::Accept, Mode::Reject})
    if (name == ModeName(mode)) return mode;
  return std::nullopt;
}

void SandboxCmp::Queue(std::function<void()> notify) { queue_.Queue(std::move(notify)); }

void SandboxCmp::Pump() {
  queue_.DeliverAll("consent");
}

void SandboxCmp::SetLogLevel(LogLevel) { Trace("setLogLevel"); }

void SandboxCmp::Start(const std::string&, bool) {
  Trace("start");
  started_ = true;
  // A stored choice wins over the mode. One that no longer decodes counts as no choice.
  if (auto stored = storage::Preferences::GetString(kOwnKey); stored && tcf::Decode(*stored, nullptr)) {
    tcString_ = *stored;
    // Purpose 1 can stand for the whole choice because Decide writes purposes 1 to 10 together or
    // not at all.
    Decide(tcf::Decode(*stored, nullptr)->PurposeConsent(1));
    return;
  }
  if (mode_ != Mode::Ask) {
    Decide(mode_ == Mode::Accept);
    return;
  }
  ForceDisplayUI();
}

void SandboxCmp::Decide(bool acceptAll) {
  const Settings& settings = Settings::Current();
  // Must be read before tcString_ is replaced: a renewed choice keeps its creation day, and an
  // empty string, which does not decode, starts from today.
  auto previous = tcf::Decode(tcString_, nullptr);
  tcf::CoreSegment core;
  core.created = previous ? previous->created : TodayDeciseconds();
  core.lastUpdated = TodayDeciseconds();
  core.cmpId = settings.cmpId;
  core.cmpVersion = settings.cmpVersion;
  core.consentScreen = 1;
  core.consentLanguage = "EN";
  core.vendorListVersion = kVendorListVersion;
  core.purposesConsent = acceptAll ? 0x3FF : 0;  // purposes 1 to 10
  core.publisherCC = "GB";
  tcString_ = tcf::Encode(core);
  Trace(acceptAll ? "acceptAll" : "rejectAll");
  storage::Preferences::SetString(kOwnKey, tcString_);
  storage::Preferences::Save();
  Queue([this] {
    Trace("loaded");
    OnCMPDidLoad.Deliver(CmpPingResult{true, true, "hidden"});
  });
  // The string is copied, so handlers get this decision even if another one replaces tcString_
  // before the pump runs.
  Queue([this, tc = tcString_] {
    Trace("iabVendorConsent");
    OnCMPDidReceiveIABVendorConsent.Deliver(TcData{tc});
  });
}

std::string SandboxCmp::GetTCString() {
  Trace("getTCString");
  return tcString_;
}

void SandboxCmp::ForceDisplayUI() {
  Trace("showConsentScreen");
  if (!started_) {
    log::Error("the consent screen cannot show before the consent flow has started");
    return;
  }
  // Set at once, so Answer works even before the "shown" notification is delivered.
  dialogShown_ = true;
  Queue([this] {
    Trace("shown");
    OnCMPDidShow.Deliver(CmpPingResult{false, true, "visible"});
  });
}

void SandboxCmp::ShowCCPA() {
  Trace("showCCPA");
  // The US privacy string "1---": the CCPA does not apply to this player.
  Queue([this] {
    Trace("ccpaConsent");
    OnCMPDidReceiveCCPAConsent.Deliver(std::string("1---"));
  });
}

bool SandboxCmp::Answer(bool acceptAll) {
  if (!dialogShown_) return false;
  // Lowered before the listener runs, so a nested Answer returns false instead of deciding twice.
  dialogShown_ = false;
  if (answerListener_) answerListener_(acceptAll);
  Decide(acceptAll);
  return true;
}

void SandboxCmp::ReportError(const std::string& text) {
  Trace("error");
  Queue([this, text] { OnCMPDidError.Deliver(text); });
}

}  // namespace bv
