#pragma once

#include "platform/engine/Input.h"
#include "platform/math/Vec.h"

#include <SDL_events.h>

#include <cstdint>
#include <optional>

namespace bv::desktop {

class PointerFeed;

// Turns SDL's events into the game's finger and the window's requests. The left mouse button is
// the finger; so is the first touch on a touch screen (the mouse events SDL makes up from touches
// are ignored, so a tap counts once). Left/Right (or A/D) steer with the same finger: while one is
// held the finger is down below the screen's bottom edge, where no button is, flicks ahead and
// then slides that way at a steady speed, so the chef answers exactly as to a finger swiped that
// way. While one of the three is down the others are ignored. Tab, Shift+Tab, Up, Down, Enter,
// Space, Escape, Pause and M become the UI's keys (a gamepad's buttons arrive as these keys).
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
    UiKeys keys;                     // for the next frame
  };
  // How fast a steering key slides the finger, in reference pixels per second: the chef then
  // moves about 4.5 units a second, as under a brisk finger.
  static constexpr float kKeySlideSpeed = 720;
  // How far the finger flicks ahead on the first frame of a hold or a turn: the game's steering
  // trails a sliding finger by a quarter second of its slide, so with this lead the chef is at
  // full speed from that frame on instead of easing in over half a second.
  static constexpr float kKeyLead = kKeySlideSpeed / 4;
  // Where the key finger rests: below the bottom edge, out of every button's reach.
  static constexpr float kKeyFingerY = -100;

  explicit DesktopInput(PointerFeed& feed) : feed_(feed) {}

  // Handles one event. With `steer` false (a script holds the finger) pointer events are left out.
  void Handle(const SDL_Event& event, const Geometry& geometry, bool steer, Requests& requests);
  // Lifts the finger if it is down (the window lost focus: nothing would ever lift it).
  void Release();
  // Once per frame, before it: puts down, slides or lifts the key finger for `seconds` of the
  // steering keys held.
  void Steer(float seconds);

  // A window point as a reference-pixel point (origin bottom left) of the letterboxed view.
  static Vec2 ToReference(float windowX, float windowY, const Geometry& geometry);

 private:
  PointerFeed& feed_;
  bool mouseDown_ = false;
  std::optional<std::int64_t> finger_;
  bool leftHeld_ = false, rightHeld_ = false;
  bool keyFinger_ = false;  // the steering keys hold the finger
  int keyDirection_ = 0;    // the way the key finger leads: -1, 0 (just down) or 1
  float keyX_ = 0;
};

}  // namespace bv::desktop
