#pragma once

#include "GameWindow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bv::desktop {

// What `brimvale play` (and `brimvale` alone) was asked for.
struct PlayOptions {
  GameWindow::Def window;
  std::string script;         // a script of commands (docs/sim.md); empty: the player plays
  std::string trace;          // a JSON-lines trace of the run into this file; empty: none
  std::string screenshotDir;  // where a script's screenshots go; empty: the data directory
  bool unpaced = false;       // a script's frames as fast as they draw, not at 60 a second
  bool verbose = false;       // the log on the terminal too, not only in brimvale.log
  std::string record;         // the session as a replayable script into this file; empty: none
  std::optional<std::uint64_t> seed;  // --seed, which a recording names
  bool dataDirGiven = false;  // --data-dir was given (a script's save record may go there)
};

// The message for a game that would run in an invisible window: SDL fell back to its offscreen
// driver because there is no display, and neither SDL_VIDEODRIVER (`requestedDriver`, null when
// unset) nor a script asked for that. Empty when the game may go on.
std::string NoDisplayMessage(const char* currentDriver, const char* requestedDriver, bool scripted);

// Runs the game scene in a window at 60 frames a second until the window is closed, or, with a
// script, until the script ends. The window's renderer, the fonts, the mixer and the mouse (or
// first touch) plug into the engine's drawer, audio backend and pointer. Returns the exit status:
// 0, 1 when the window or fonts cannot be had (or there is no display, see NoDisplayMessage) or a
// script command fails, 2 for a bad script.
int RunDesktopGame(const PlayOptions& options);

}  // namespace bv::desktop
