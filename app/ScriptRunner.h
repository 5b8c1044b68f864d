#pragma once

#include "SimScript.h"

#include <functional>
#include <string>
#include <vector>

namespace bv {
class HeadlessDriver;
}

namespace bv::app {

// What a script may ask of its front end beyond frames and touches.
struct ScriptHooks {
  // Saves a picture of the current frame under `name`; false with a reason when it cannot.
  // Empty: the front end has no window, and a screenshot command is an error.
  std::function<bool(const std::string& name, std::string* error)> screenshot;
  // Called once per frame before it runs, with the frame's length, so an input source (the
  // autopilot) can steer and a window can keep pace.
  std::function<void(float seconds)> beforeFrame;
  std::function<void(bool on)> autopilot;
  // Asked to let go of the finger before a press, so the press is a touch of its own; the input
  // source (the autopilot) takes the finger again at its next frame.
  std::function<void()> releaseFinger;
  // Asked before each frame and each command; true ends the run early with status 0 (the
  // player closed the game window). Empty: the run always goes to the end of the script.
  std::function<bool()> stop;
};

// Runs the commands against a driver's world at the driver's frame time. Returns 0, or 1 when a
// command could not be carried out (logged as an error, the run stops there).
int RunScript(HeadlessDriver& driver, const std::vector<SimCommand>& commands, const ScriptHooks& hooks);

}  // namespace bv::app
