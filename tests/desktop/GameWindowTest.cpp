// The window comes back at the next start as the player left it, under what the command line
// asks; full screen fills the screen and gives the window back, with or without a window manager.
#include "GameWindow.h"

#include "platform/storage/DataDir.h"
#include "platform/storage/Preferences.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>  // after GoogleTest: Xlib's macros (Bool, None) would clash with its names

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// SDL on X11 talks to D-Bus, and leaves libdbus's own allocations for the process's end (shutting
// libdbus down is the program's to do, not a library's); the leak checker is told they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace bv::desktop {
namespace {

namespace fs = std::filesystem;

class DesktopGameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brimvale-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    storage::SetPersistentDataPath(dir.string());
  }
  void TearDown() override {
    window.reset();
    SDL_Quit();
    fs::remove_all(dir);
  }
  void Start(const char* driver) {
    ::setenv("SDL_VIDEODRIVER", driver, 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void Open(const GameWindow::Def& def) {
    std::string error;
    window = GameWindow::Open(def, &error);
    ASSERT_TRUE(window) << error;
  }
  // The size SDL draws for, once the window's events are in.
  SDL_Point Drawn() {
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    SDL_Point p{};
    SDL_GetRendererOutputSize(window->renderer(), &p.x, &p.y);
    return p;
  }

  fs::path dir;
  std::unique_ptr<GameWindow> window;
};

TEST_F(DesktopGameWindow, ComesBackAsThePlayerLeftItUnlessTheCommandLineSaysOtherwise) {
  Start("offscreen");
  Open({});
  SDL_SetWindowSize(window->window(), 720, 1280);
  window->ToggleFullscreen();
  window->Remember();
  window->ToggleFullscreen();
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, 720);  // leaving full screen gives the window its size back
  EXPECT_EQ(h, 1280);

  struct Case {
    const char* what;
    GameWindow::Def asked;
    bool sizeAsked;
    int width, height;
    bool fullscreen;
  } cases[] = {
      {"as left", {}, false, 720, 1280, true},
      {"--window", {.width = 600, .height = 800}, true, 600, 800, false},
      {"--window --fullscreen", {.width = 600, .height = 800, .fullscreen = true}, true, 600, 800, true},
  };
  for (const Case& c : cases) {
    const GameWindow::Def def = GameWindow::Remembered(c.asked, c.sizeAsked);
    EXPECT_EQ(def.width, c.width) << c.what;
    EXPECT_EQ(def.height, c.height) << c.what;
    EXPECT_EQ(def.fullscreen, c.fullscreen) << c.what;
  }

  // Left as a window, it comes back as one, and a stored size out of form is passed over.
  window->Remember();
  EXPECT_FALSE(GameWindow::Remembered({}, false).fullscreen);
  storage::Preferences::SetString("windowSize", "720");
  EXPECT_EQ(GameWindow::Remembered({}, false).width, GameWindow::Def{}.width);
}

// An X server of its own, without a window manager; stopped with the fixture.
class DesktopGameWindowOnX : public DesktopGameWindow {
 protected:
  void SetUp() override {
    DesktopGameWindow::SetUp();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
      ::close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (scripts/setup.sh --tests installs it)";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  void TearDown() override {
    DesktopGameWindow::TearDown();
    if (server > 0) {
      ::kill(server, SIGTERM);
      ::waitpid(server, nullptr, 0);
    }
  }
  // The window's size as the X server has it.
  SDL_Point Shown() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a{};
    if (SDL_GetWindowWMInfo(window->window(), &info) && info.subsystem == SDL_SYSWM_X11)
      XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a);
    return {a.width, a.height};
  }

  pid_t server = -1;
};

TEST_F(DesktopGameWindowOnX, FullScreenWithoutAWindowManagerFillsTheScreenAndGivesTheWindowBack) {
  Start("x11");
  for (bool startFull : {false, true}) {
    SCOPED_TRACE(startFull ? "started full screen" : "F11 in a window");
    Open({.width = 270, .height = 480, .fullscreen = startFull, .software = true});
    if (!startFull) window->ToggleFullscreen();
    SDL_Point drawn = Drawn(), shown = Shown();
    EXPECT_EQ(drawn.x, 1280);
    EXPECT_EQ(drawn.y, 1024);
    EXPECT_EQ(shown.x, drawn.x);  // the view is drawn for the window it shows in, not cropped
    EXPECT_EQ(shown.y, drawn.y);
    window->ToggleFullscreen();
    drawn = Drawn();
    shown = Shown();
    EXPECT_EQ(drawn.x, 270);
    EXPECT_EQ(drawn.y, 480);
    EXPECT_EQ(shown.x, 270);
    EXPECT_EQ(shown.y, 480);
  }
}

}  // namespace
}  // namespace bv::desktop
