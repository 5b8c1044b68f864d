#pragma once

#include "Cli.h"

#include <string>

namespace bv::desktop {

// The message for a game that would run in an invisible window: SDL fell back to its offscreen
// driver because there is no display, and neither SDL_VIDEODRIVER (`requestedDriver`, null when
// unset) nor a script asked for that; it names the game as the player started it (`program`).
// Empty when the game may go on.
std::string NoDisplayMessage(const char* currentDriver, const char* requestedDriver, bool scripted,
                             const std::string& program);

// Applies the command line's shared and sandbox options, then runs the game scene in a window at
// 60 frames a second until the window is closed, or, with a script, until the script ends. The window's renderer, the fonts, the mixer and the mouse (or
// first touch) plug into the engine's drawer, audio backend and pointer. Returns the exit status:
// 0, 1 when the window or fonts cannot be had (or there is no display, see NoDisplayMessage) or a
// script command fails, 2 for a bad script.
int RunDesktopGame(const app::PlayOptions& options);

}  // namespace bv::desktop
