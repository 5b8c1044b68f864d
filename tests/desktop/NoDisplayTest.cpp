// Without a display SDL falls back to its offscreen driver and the game would run unseen for
// ever; unless a script or SDL_VIDEODRIVER asked for that, it says so and stops.
#include "DesktopGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(DesktopNoDisplay, OnlyAnUnaskedOffscreenDriverStopsTheGame) {
  struct Case {
    const char* current;
    const char* requested;
    bool scripted;
    bool stops;
  } cases[] = {
      {"offscreen", nullptr, false, true}, {"offscreen", "", false, true},
      {"offscreen", "offscreen", false, false}, {"offscreen", nullptr, true, false},
      {"x11", nullptr, false, false},      {"wayland", "wayland", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!bv::desktop::NoDisplayMessage(c.current, c.requested, c.scripted, "brimvale").empty(), c.stops)
        << c.current << " " << (c.requested ? c.requested : "(unset)") << " " << c.scripted;
}

TEST(DesktopNoDisplay, TheGameWithoutADisplayExitsWithItsMessage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("brimvale-nodisplay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // No display of any kind, and no driver asked for; `timeout` stops a game that opened anyway.
  // Nor a runtime directory, where Wayland's library would have its own say on the terminal.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 30 '" +
                          std::string(BRIMVALE_EXE) + "' --data-dir '" + dir.string() + "' 2> '" +
                          (dir / "err.txt").string() + "'";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(dir / "err.txt");
  std::stringstream read;
  read << in.rdbuf();
  const std::string err = read.str();
  fs::remove_all(dir);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << err;
  // The message alone, naming the game as it was started, so the commands it suggests work as
  // they stand.
  const std::string exe = BRIMVALE_EXE;
  EXPECT_EQ(err.rfind(exe + ": there is no display", 0), 0u) << err;
  EXPECT_NE(err.find("`" + exe + " sim --script FILE`"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
