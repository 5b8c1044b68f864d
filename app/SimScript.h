#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bv::app {

// One command of a headless script.
struct SimCommand {
  enum class Kind { Wait, Frames, Press, TouchDown, TouchMove, TouchUp, Screenshot, Autopilot, Key, Consent, Ads, Network };
  Kind kind;
  int line = 0;
  double seconds = 0;  // wait
  int frames = 0;      // frames
  std::string name;    // press, screenshot, key (tab, shift+tab, enter, escape, m); consent and ads: what to do
  std::string text;    // consent error
  double value = 0;    // ads fill
  bool on = false;     // autopilot, ads fail-display, network
  float x = 0, y = 0;  // touch down / move, reference pixels from the top left
};

// Parses a whole script. On the first malformed line returns nullopt with
// "line N: <problem>" in `error`.
std::optional<std::vector<SimCommand>> ParseSimScript(std::istream& in, std::string* error);

// Reads a script file (standard input when `path` is empty) and parses it. A file that cannot
// be read to its end fails like a malformed one, with the reason in `error`.
std::optional<std::vector<SimCommand>> ReadSimScript(const std::string& path, std::string* error);

}  // namespace bv::app
