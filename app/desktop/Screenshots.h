#pragma once

#include <functional>
#include <optional>
#include <string>

struct SDL_Renderer;

namespace bv::desktop {

// Pictures of the game window as PNG files. A player's screenshot (F12) goes into the data
// directory and asks the capture check first; a screen-capture guard plugs in there to block it
// (the default allows every capture). A script's screenshot is a test tool and is always taken.
class Screenshots {
 public:
  // `render` draws the current frame into `renderer` without presenting it, to be read back.
  Screenshots(SDL_Renderer* renderer, std::function<void()> render) : renderer_(renderer), render_(std::move(render)) {}

  // The seam for a screen-capture guard: asked before each player's screenshot.
  void SetCaptureAllowed(std::function<bool()> allowed) { captureAllowed_ = std::move(allowed); }
  bool captureAllowed() const { return !captureAllowed_ || captureAllowed_(); }

  // A player's screenshot into `dir`, named by the time ("brimvale-20250101-120000.png"). The
  // path written, or nullopt with the reason (capture blocked, cannot write).
  std::optional<std::string> TakePlayerShot(const std::string& dir, std::string* error);
  // The current frame into `path` (folders made as needed).
  bool Save(const std::string& path, std::string* error);

 private:
  SDL_Renderer* renderer_;
  std::function<void()> render_;
  std::function<bool()> captureAllowed_;
};

}  // namespace bv::desktop
