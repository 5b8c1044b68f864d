/*
 * Folds mouse, touch and steering keys into one press on the PointerFeed, with mouseDown_, finger_
 * and keyFinger_ recording which of them holds it. Handle passes mouse and touch positions to the
 * feed at once, but for the steering keys it only notes what is held. Steer turns that into
 * movement, so it has to run once per frame after the frame's events. Release drops whichever
 * holder there is and forgets the held keys.
 */
#include "DesktopInput.h"

#include "PointerFeed.h"
#include "Viewport.h"

#include "platform/ui/UiRect.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

namespace bv::desktop {

Vec2 DesktopInput::ToReference(float windowX, float windowY, const Geometry& g) {
  // Scales window points to output pixels: in a window 540 wide with 1080 output pixels, x = 270
  // becomes 540. A zero window size falls back to 1 instead of dividing by zero.
  const float sx = g.windowWidth > 0 ? static_cast<float>(g.outputWidth) / static_cast<float>(g.windowWidth) : 1;
  const float sy = g.windowHeight > 0 ? static_cast<float>(g.outputHeight) / static_cast<float>(g.windowHeight) : 1;
  return Viewport::Fit(g.outputWidth, g.outputHeight).ToReference({windowX * sx, windowY * sy});
}

void DesktopInput::Release() {
  // One Up is enough, as a second source is refused while another holds the press.
  if (mouseDown_ || finger_ || keyFinger_) feed_.Up();
  mouseDown_ = false;
  finger_.reset();
  // The key-ups may go to another window, so a key left marked as held would keep steering.
  keyFinger_ = leftHeld_ = rightHeld_ = false;
}

void DesktopInput::Steer(float seconds) {
  const int direction = (rightHeld_ ? 1 : 0) - (leftHeld_ ? 1 : 0);
  // Left and right together cancel to 0 and lift the key finger, just as letting go of both does.
  if (direction == 0 || mouseDown_ || finger_) {
    if (keyFinger_) feed_.Up();
    keyFinger_ = false;
    return;
  }
  if (!keyFinger_) {
    keyFinger_ = true;
    // Zero differs from either direction, so the next call takes the lead branch below.
    keyDirection_ = 0;
    keyX_ = kUiReferenceSize.x / 2;
    feed_.Down({keyX_, kKeyFingerY});
    return;
  }
  // A new hold to the right jumps (1 - 0) * 180 = 180 pixels, then slides 12 per frame at 60 a
  // second. Turning left from there jumps (-1 - 1) * 180 = -360, undoing the old lead and adding
  // the new one.
  keyX_ += direction == keyDirection_ ? static_cast<float>(direction) * kKeySlideSpeed * seconds
                                      : static_cast<float>(direction - keyDirection_) * kKeyLead;
  keyDirection_ = direction;
  feed_.Move({keyX_, kKeyFingerY});
}

void DesktopInput::Handle(const SDL_Event& e, const Geometry& g, bool steer, Requests& requests) {
  // Touch positions are fractions of the window.
  auto touchAt = [&](float x, float y) {
    return ToReference(x * static_cast<float>(g.windowWidth), y * static_cast<float>(g.windowHeight), g);
  };
  switch (e.type) {
    case SDL_QUIT: requests.quit = true; return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) requests.quit = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) requests.focus = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        requests.focus = false;
        Release();
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.repeat) return;
      if (e.key.keysym.sym == SDLK_F12) requests.screenshot = true;
      if (e.key.keysym.sym == SDLK_F11) requests.toggleFullscreen = true;
      break;
    case SDL_KEYUP: break;
    default: break;
  }
  // Quit, focus, F11 and F12 are already handled, so they work during a script too.
  if (!steer) return;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.sym) {
        case SDLK_LEFT: case SDLK_a: leftHeld_ = down; return;
        case SDLK_RIGHT: case SDLK_d: rightHeld_ = down; return;
        default: break;
      }
      // Releases had to get this far to clear the held flags; the keys below act on the press
      // alone.
      if (!down || e.key.repeat) return;
      switch (e.key.keysym.sym) {
        case SDLK_TAB: ((e.key.keysym.mod & KMOD_SHIFT) ? requests.keys.focusPrevious : requests.keys.focusNext) = true; return;
        case SDLK_UP: requests.keys.focusPrevious = true; return;
        case SDLK_DOWN: requests.keys.focusNext = true; return;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: requests.keys.press = true; return;
        case SDLK_ESCAPE: requests.keys.back = true; return;
        case SDLK_PAUSE: requests.keys.pause = true; return;
        case SDLK_m: requests.keys.mute = true; return;
        default: return;
      }
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ || mouseDown_ ||
          keyFinger_)
        return;
      mouseDown_ = true;
      SDL_CaptureMouse(SDL_TRUE);  // keep hearing the finger when it slides off the window
      feed_.Down(ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g));
      return;
    case SDL_MOUSEMOTION:
      // Moves pass with no button down as well, so the feed also follows a hovering mouse.
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ || keyFinger_) return;
      feed_.Move(ToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), g));
      return;
    case SDL_MOUSEBUTTONUP:
      // Without mouseDown_ the press was refused or already lifted by Release, and a second Up
      // must not follow.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
      mouseDown_ = false;
      SDL_CaptureMouse(SDL_FALSE);
      feed_.Move(ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g));
      feed_.Up();
      return;
    case SDL_FINGERDOWN:
      if (finger_ || mouseDown_ || keyFinger_) return;
      finger_ = e.tfinger.fingerId;
      feed_.Down(touchAt(e.tfinger.x, e.tfinger.y));
      return;
    case SDL_FINGERMOTION:
      // An empty finger_ equals no id, so this drops untracked touches as well as second fingers.
      if (finger_ != e.tfinger.fingerId) return;
      feed_.Move(touchAt(e.tfinger.x, e.tfinger.y));
      return;
    case SDL_FINGERUP:
      if (finger_ != e.tfinger.fingerId) return;
      finger_.reset();
      feed_.Move(touchAt(e.tfinger.x, e.tfinger.y));
      feed_.Up();
      return;
    default: return;
  }
}

}  // namespace bv::desktop
