#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bv::app {

// One command of a headless script.
struct SimCommand {
  enum class Kind { Wait, Frames, Press, TouchDown, TouchMove, TouchUp, Screenshot, Autopilot, Network };
  Kind kind;
  int line = 0;
  double seconds = 0;  // wait
  int frames = 0;      // frames
  std::string name;    // press, screenshot
  bool on = false;     // autopilot, network
  float x = 0, y = 0;  // touch down / move, reference pixels from the top left
};

// Parses a whole script. On the first malformed line returns nullopt with
// "line N: <problem>" in `error`.
std::optional<std::vector<SimCommand>> ParseSimScript(std::istream& in, std::string* error);

}  // namespace bv::app
