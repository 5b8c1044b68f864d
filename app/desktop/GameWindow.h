#pragma once

#include "DesktopInput.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace bv::desktop {

// The portrait game window and its renderer. SDL's video subsystem must be initialised.
class GameWindow {
 public:
  struct Def {
    int width = 540, height = 960;  // window points; shrunk to the screen when it is smaller
    bool fullscreen = false;
    // The software renderer: forced on SDL's offscreen video driver (no display), asked for by
    // --software, and the fallback when no accelerated renderer can be made.
    bool software = false;
    bool vsync = true;
  };

  static std::unique_ptr<GameWindow> Open(const Def& def, std::string* error);
  // `def` as the player last left the window (kept in the preferences), unless the command line
  // gave a size (`sizeAsked`): then the window is `def`, full screen only with --fullscreen.
  static Def Remembered(Def def, bool sizeAsked);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool software() const { return software_; }
  bool vsync() const { return vsync_; }
  // Window points and renderer output pixels now.
  DesktopInput::Geometry geometry() const;
  bool fullscreen() const;
  // Fills the screen, or goes back to the window's size and place from before.
  void SetFullscreen(bool on);
  void ToggleFullscreen();
  // Keeps the window's size as a window, and whether it fills the screen, for Remembered.
  void Remember() const;
  // Paints the chef as the window's icon. Called once the first frame is on screen, so the
  // window does not wait for it.
  void ShowIcon();

 private:
  GameWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  bool vsync_ = false;
  // The size in points to come back to from full screen, and to remember while in it.
  int windowedWidth_ = 0, windowedHeight_ = 0, windowedX_ = 0, windowedY_ = 0;
  bool coverByHand_ = false;  // no window manager carries out full screen: the window covers the screen
  bool covering_ = false;
};

}  // namespace bv::desktop
