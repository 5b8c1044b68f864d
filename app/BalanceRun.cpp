#include "BalanceRun.h"

#include "persist/SaveData.h"
#include "persist/SaveDataJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string_view>

namespace bv::app {

const char* OutcomeName(BalanceRun::Outcome outcome) {
  switch (outcome) {
    case BalanceRun::Outcome::Won: return "won";
    case BalanceRun::Outcome::Fell: return "fell";
    case BalanceRun::Outcome::Obstacle: return "obstacle";
    case BalanceRun::Outcome::Stalled: return "stalled";
  }
  return "stalled";
}

double BalanceRunLimit(int level) { return 30 + 1.0 * (3 * level + 20); }

std::string BalanceScript(int level, double seconds) {
  SaveData record;
  record.currentLevel = level;
  record.firstGameLaunch = false;  // no manual at the start of the run
  return "save " + SaveDataToJson(record).dump() +
         "\n"
         "wait 0.2\n"
         "press startButton\n"
         "autopilot on\n"
         "wait-for gameOverScreen " +
         std::to_string(seconds) + "\n";
}

namespace {

// Every trace line is an object that begins with its frame: {"frame":N,...}.
bool FrameOf(const std::string& text, long& frame) {
  constexpr std::string_view kStart = "{\"frame\":";
  if (!text.starts_with(kStart) || !text.ends_with('}')) return false;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data() + kStart.size(), end, frame);
  return problem == std::errc() && (*stop == ',' || *stop == '}');
}

}  // namespace

bool ReadBalanceRun(std::istream& trace, BalanceRun& run, std::string* error) {
  constexpr double kFrameSeconds = 1.0 / 60.0;
  long go = -1, end = -1, lastFrame = 0;
  bool any = false;
  run.outcome = BalanceRun::Outcome::Stalled;
  for (std::string text; std::getline(trace, text);) {
    auto refuse = [&] {
      if (error) *error = "not a trace line: " + text.substr(0, 80);
      return false;
    };
    long frame = 0;
    if (!FrameOf(text, frame)) return refuse();
    any = true;
    lastFrame = frame;
    if (end >= 0) continue;  // the run's story ends with its outcome
    // Only sounds and active flags tell it. The other lines, spawns above all, are most of a
    // trace and are not parsed: the balance tool reads every run's trace alone.
    if (text.find("\"sound\"") == std::string::npos && text.find("\"active\"") == std::string::npos) continue;
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    if (!line.is_object()) return refuse();
    const std::string sound = line.value("sound", "");
    // Only an active-flag line's "value" is a bool; other lines (a preference written) carry text.
    const auto value = line.find("value");
    const bool on = value != line.end() && value->is_boolean() && value->get<bool>();
    const std::string shown = on ? line.value("active", "") : "";
    if (shown == "go" && go < 0) go = lastFrame;
    if (sound == "cheeseCatchSound") ++run.cheese;
    if (sound == "keyUsedSound" || shown == "cheeseJetScreen" || shown == "shieldScreen" || shown == "wrenchScreen")
      ++run.powerups;
    if (shown == "obstacleReviveScreen" || shown == "fallingReviveScreen") run.reviveOffered = true;
    if (sound == "levelWonSound") run.outcome = BalanceRun::Outcome::Won;
    else if (shown == "obstacleReviveScreen") run.outcome = BalanceRun::Outcome::Obstacle;
    else if (shown == "fallingReviveScreen") run.outcome = BalanceRun::Outcome::Fell;
    else continue;
    end = lastFrame;
  }
  if (!any) {
    if (error) *error = "the trace is empty";
    return false;
  }
  if (end < 0) end = lastFrame;
  run.seconds = go < 0 ? 0 : static_cast<double>(end - go) * kFrameSeconds;
  return true;
}

}  // namespace bv::app
