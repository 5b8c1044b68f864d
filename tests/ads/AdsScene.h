#pragma once

#include "support/GameSceneFixture.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/log/TraceEvents.h"
#include "platform/net/Reachability.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace bv::testing {

// The game scene with the sandbox ad network and consent SDK, consent answered "accept all" at
// once unless a test says otherwise. Records the SDKs' trace events and the error log lines.
class AdsScene : public GameSceneFixture {
 protected:
  // The start-up check fetches the ads document (the one shipped with the game) and starts the chain.
  bool NetworkCheckOn() const override { return true; }
  void BeforeLoad() override {
    net::SetReachableOverride(true);
    // A later launch: the thresholds came at an earlier start, so the game is released at
    // creation, as before any start-up check, and the first run's manual has been seen.
    SaveData d = SaveSystem::Load();
    d.eventData = std::vector<std::int32_t>{2, 5, 10};
    d.isEventOnce = std::vector<bool>{false, false, false};
    d.firstGameLaunch = false;
    SaveSystem::Save(d);
    SandboxCmp::Shared().SetMode(consentMode);
    traceSink_ = trace::AddSink([this](const nlohmann::ordered_json& e) { events.push_back(e); });
    errorSink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    trace::RemoveSink(traceSink_);
    log::RemoveSink(errorSink_);
    GameSceneFixture::TearDown();
    net::SetReachableOverride(std::nullopt);
  }

  SandboxAdNetwork& ads() { return SandboxAdNetwork::Shared(); }
  SandboxCmp& cmp() { return SandboxCmp::Shared(); }
  // The ads document, the consent answer, the SDK's start and the first loads (0.5 s each).
  void StartAds() { Seconds(1.5); }

  // How many trace events have `key` == `op` (and, when given, this kind and unit).
  int Traced(const std::string& key, const std::string& op, const std::string& kind = "",
             const std::string& unit = "") const {
    int n = 0;
    for (const auto& e : events)
      if (e.contains(key) && e[key] == op && (kind.empty() || e.value("kind", "") == kind) &&
          (unit.empty() || e.value("unit", "") == unit))
        ++n;
    return n;
  }
  // The units of the traced events with "ad" == op and this kind, in order.
  std::vector<std::string> Units(const std::string& op, const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.contains("ad") && e["ad"] == op && e.value("kind", "") == kind) out.push_back(e["unit"]);
    return out;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : infoLines)
      if (l == line) return true;
    return false;
  }
  bool LoggedError(const std::string& line) const {
    for (const auto& l : errors)
      if (l == line) return true;
    return false;
  }

  SandboxCmp::Mode consentMode = SandboxCmp::Mode::Accept;
  std::vector<nlohmann::ordered_json> events;
  std::vector<std::string> errors;

 private:
  int traceSink_ = 0, errorSink_ = 0;
};

}  // namespace bv::testing
