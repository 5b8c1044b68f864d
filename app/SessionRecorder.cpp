#include "SessionRecorder.h"

#include "persist/SaveDataJson.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/World.h"
#include "platform/net/Reachability.h"

#include <nlohmann/json.hpp>

namespace bv::app {
namespace {

constexpr long kFramesKept = 60;

// A text that reads back as exactly `v`, in the JSON library's digits (the browser build's libc++
// has no floating-point to_chars), without the ".0" it gives whole numbers.
std::string Exact(double v) {
  char text[64];
  std::string digits(text, nlohmann::detail::to_chars(text, text + sizeof text, v));
  if (digits.ends_with(".0")) digits.resize(digits.size() - 2);
  return digits;
}

}  // namespace

SessionRecorder::SessionRecorder(World& world, std::ostream& out, std::uint64_t seed, const SaveData& start,
                                 float frameSeconds)
    : world_(world), out_(out), frameSeconds_(frameSeconds), position_(world.pointer().position) {
  SandboxCmp& cmp = SandboxCmp::Shared();
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
  out_ << "# a recorded session: replay it with brimvale sim --script FILE, or watch it with brimvale play --script FILE\n"
       << "seed " << seed << "\n"
       << "save " << SaveDataToJson(start).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
       << "sandbox consent " << SandboxCmp::ModeName(cmp.mode()) << "\n"
       << "sandbox ad-fill " << Exact(ads.options().fillRate) << "\n"
       << "sandbox ad-latency " << Exact(ads.options().latency) << "\n"
       << "sandbox ad-length " << Exact(ads.options().adLength) << "\n";  // the command line sets both lengths alike
  // A script starts online.
  if (!net::IsReachable()) out_ << "offline\n";
  // The finger may rest somewhere other than where a fresh driver puts it.
  if (position_.x != 0 || position_.y != 0) Touch("move", true);
  cmp.SetAnswerListener([this](bool acceptAll) { Command(acceptAll ? "consent accept" : "consent reject"); });
  ads.SetCloseListener([this](bool watched) { Command(watched ? "ads watch" : "ads close"); });
  world_.AddObserver(this);
}

SessionRecorder::~SessionRecorder() {
  SandboxCmp::Shared().SetAnswerListener({});
  SandboxAdNetwork::Shared().SetCloseListener({});
  world_.RemoveObserver(this);
  FlushFrames();
  out_.flush();
}

void SessionRecorder::OnFrameBegin() {
  const Pointer& p = world_.pointer();
  const bool moved = p.position.x != position_.x || p.position.y != position_.y;
  if (moved || p.pressedThisFrame || p.releasedThisFrame) FlushFrames();
  position_ = p.position;
  if (p.pressedThisFrame && p.releasedThisFrame) {
    // Both edges in one frame: the order shows in whether the finger ended down.
    if (p.held) Touch("up", false);
    Touch("down", true);
    if (!p.held) Touch("up", false);
  } else if (p.pressedThisFrame) {
    Touch("down", true);
  } else {
    if (moved) Touch("move", true);
    if (p.releasedThisFrame) Touch("up", false);
  }

  const float seconds = world_.time().unscaledDeltaTime;
  const UiKeys& k = world_.keys();
  if (k.focusNext || k.focusPrevious || k.press || k.back || k.pause || k.mute) {
    // The keys' own command runs their frame.
    FlushFrames();
    out_ << "key";
    for (auto [down, name] : {std::pair{k.focusNext, "tab"}, {k.focusPrevious, "shift+tab"}, {k.press, "enter"},
                              {k.back, "escape"}, {k.pause, "pause"}, {k.mute, "m"}})
      if (down) out_ << ' ' << name;
    if (seconds != frameSeconds_) out_ << ' ' << Exact(seconds);
    out_ << "\n";
  } else if (seconds == frameSeconds_) {
    // A second at most stays unwritten, so a game that dies leaves its recording nearly whole.
    if (++pendingFrames_ >= kFramesKept) FlushFrames();
  } else {
    FlushFrames();
    out_ << "frame " << Exact(seconds) << "\n";
  }
}

void SessionRecorder::OnFocusChanged(bool focused) {
  FlushFrames();
  out_ << "focus " << (focused ? "on" : "off") << "\n";
}

void SessionRecorder::Command(const char* line) {
  FlushFrames();
  out_ << line << "\n";
}

void SessionRecorder::FlushFrames() {
  if (pendingFrames_ > 0) out_ << "frames " << pendingFrames_ << "\n";
  pendingFrames_ = 0;
  out_.flush();
}

void SessionRecorder::Touch(const char* what, bool withPosition) {
  out_ << "touch " << what;
  // Scripts count y from the top; the flip is exact in double precision.
  if (withPosition)
    out_ << " " << Exact(position_.x) << " "
         << Exact(static_cast<double>(world_.screen().height) - static_cast<double>(position_.y));
  out_ << "\n";
}

}  // namespace bv::app
