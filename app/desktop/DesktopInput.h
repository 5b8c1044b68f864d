#pragma once

#include "platform/math/Vec.h"

#include <SDL_events.h>

#include <cstdint>
#include <optional>

namespace bv::desktop {

class PointerFeed;

// Turns SDL's events into the game's finger and the window's requests. The left mouse button is
// the finger; so is the first touch on a touch screen (the mouse events SDL makes up from touches
// are ignored, so a tap counts once). While one of them is down the other is ignored.
class DesktopInput {
 public:
  // Window points and the renderer's output pixels differ on high-DPI screens.
  struct Geometry {
    int windowWidth = 540, windowHeight = 960;
    int outputWidth = 540, outputHeight = 960;
  };
  // What an event asks of the app besides the finger.
  struct Requests {
    bool quit = false;
    bool screenshot = false;         // F12
    bool toggleFullscreen = false;   // F11
    std::optional<bool> focus;       // the window gained (true) or lost (false) the keyboard focus
  };

  explicit DesktopInput(PointerFeed& feed) : feed_(feed) {}

  // Handles one event. With `steer` false (a script holds the finger) pointer events are left out.
  void Handle(const SDL_Event& event, const Geometry& geometry, bool steer, Requests& requests);
  // Lifts the finger if it is down (the window lost focus: nothing would ever lift it).
  void Release();

  // A window point as a reference-pixel point (origin bottom left) of the letterboxed view.
  static Vec2 ToReference(float windowX, float windowY, const Geometry& geometry);

 private:
  PointerFeed& feed_;
  bool mouseDown_ = false;
  std::optional<std::int64_t> finger_;
};

}  // namespace bv::desktop
