#include "DesktopInput.h"

#include "PointerFeed.h"
#include "Viewport.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

namespace bv::desktop {

Vec2 DesktopInput::ToReference(float windowX, float windowY, const Geometry& g) {
  const float sx = g.windowWidth > 0 ? static_cast<float>(g.outputWidth) / static_cast<float>(g.windowWidth) : 1;
  const float sy = g.windowHeight > 0 ? static_cast<float>(g.outputHeight) / static_cast<float>(g.windowHeight) : 1;
  return Viewport::Fit(g.outputWidth, g.outputHeight).ToReference({windowX * sx, windowY * sy});
}

void DesktopInput::Release() {
  if (mouseDown_ || finger_) feed_.Up();
  mouseDown_ = false;
  finger_.reset();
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
      return;
    default: break;
  }
  if (!steer) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ || mouseDown_) return;
      mouseDown_ = true;
      SDL_CaptureMouse(SDL_TRUE);  // keep hearing the finger when it slides off the window
      feed_.Down(ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return;
      feed_.Move(ToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), g));
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
      mouseDown_ = false;
      SDL_CaptureMouse(SDL_FALSE);
      feed_.Move(ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g));
      feed_.Up();
      return;
    case SDL_FINGERDOWN:
      if (finger_ || mouseDown_) return;
      finger_ = e.tfinger.fingerId;
      feed_.Down(touchAt(e.tfinger.x, e.tfinger.y));
      return;
    case SDL_FINGERMOTION:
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
