#pragma once

#include "platform/consent/SandboxCmp.h"
#include "platform/engine/Input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bv::app {

// One command of a headless script.
struct SimCommand {
  enum class Kind {
    Wait, WaitFor, Frames, Frame, Press, TouchDown, TouchMove, TouchUp, Focus, Screenshot, Autopilot, Key, Seed, Save, Sandbox,
    Offline, Consent, Ads, Network
  };
  Kind kind;
  int line = 0;
  double seconds = 0;       // wait, wait-for (the most); frame, key (one frame of this length)
  int frames = 0;           // frames
  std::string name;         // press, screenshot, wait-for; consent, ads and sandbox: what to do or set ("accept", "fill", "ad-fill", ...)
  std::string text;         // consent error
  double value = 0;         // ads fill; sandbox ad-fill, ad-latency, ad-length
  SandboxCmp::Mode consent = SandboxCmp::Mode::Ask;  // sandbox consent
  UiKeys keys;              // key: the keys down for its frame (tab, shift+tab, enter, escape, m)
  bool on = false;          // autopilot, focus, ads fail-display, network
  double x = 0, y = 0;      // touch down / move, reference pixels from the top left
  std::uint64_t seed = 0;   // seed
  nlohmann::ordered_json save;  // save: the record the run starts from, checked
};

// What a script asks for before the scene loads: its `seed`, `save`, `sandbox` and `offline`
// lines, which come first.
struct ScriptStart {
  std::optional<std::uint64_t> seed;
  std::optional<nlohmann::ordered_json> save;
  // The sandbox SDKs' options, as --consent, --ad-fill, --ad-latency and --ad-length set them.
  std::optional<SandboxCmp::Mode> consent;
  std::optional<double> adFill, adLatency, adLength;
  bool offline = false;  // the device has no network at the start, as --offline
};
ScriptStart StartOf(const std::vector<SimCommand>& commands);

// Parses a whole script. On the first malformed line returns nullopt with
// "line N: <problem>" in `error`.
std::optional<std::vector<SimCommand>> ParseSimScript(std::istream& in, std::string* error);

// Reads a script file (standard input when `path` is empty) and parses it. A file that cannot
// be read to its end fails like a malformed one, with the reason in `error`.
std::optional<std::vector<SimCommand>> ReadSimScript(const std::string& path, std::string* error);

}  // namespace bv::app
